/*
 * Holds the command-line help in English and German as two raw string literals and returns the one
 * EnglishMessages() chooses. The two texts describe the same call forms and options in the same
 * order: how pages are named, the single-workbook options, the options for many workbooks, size
 * suffixes, exit status and message language. An option added to one text belongs in the other as
 * well.
 */
#include "app/cli/CommandLine.h"
#include "app/cli/Messages.h"

namespace {

// As a raw literal the text needs no escapes for its quotes, its slashes or the ampersand
// reference. It starts right after the opening delimiter and ends with a newline, so a caller can
// print it unchanged. Option descriptions start in column 26. Continuation lines are indented to
// that column, and an option name too long for it pushes its description two spaces past it. The
// exit statuses listed here (0, 1 and 2) should match what the command-line code returns.
constexpr const char* kEnglishUsage = R"(Usage: quillon [OPTIONS] SOURCE.xls TARGET.htm
       quillon [OPTIONS] SOURCE.xls DIRECTORY/
       quillon --outdir=DIR [OPTIONS] FILE.xls...
       quillon --dump [OPTIONS] SOURCE.xls
       quillon --window [FILE.xls...]

Converts each sheet of the workbook SOURCE into an HTML page in the directory
of TARGET: TARGET.htm, TARGET0.htm, TARGET1.htm, ... (existing files stay).
A TARGET that is a directory, or ends in "/", takes pages named after the
workbook (DIRECTORY/book.htm, DIRECTORY/book0.htm, ...). Directories are
created when the first page is written. SOURCE "-" reads standard input.
Reads workbooks of Excel 2.x to Excel 2003 (BIFF2 to BIFF8), also encrypted
ones (RC4, RC4 CryptoAPI or XOR obfuscation; the default password or
--password).

Options:
  -h, --help             show this help and end
  -V, --version          show the version and end
  -v, --verbose          list each page written with its sheet (standard output)
      --encoding=ENC     utf-8, or windows-1252 (the default; characters it
                         lacks become references such as &#26085;)
      --page=KIND        classic (the default: the bare page as always),
                         full (an HTML5 page laid out as the workbook shows the
                         sheet, with navigation between the sheets' pages;
                         pictures go into a folder BOOK_files/ beside them), or
                         fragment (navigation and table with a scoped style
                         sheet and no document around them, for embedding;
                         pictures inline)
      --inline-images    pictures as data: URLs in the page
  -p, --password=PW      the opening password of an encrypted workbook (RC4,
                         RC4 CryptoAPI or XOR obfuscation)
      --max-output=SIZE  all pages of a workbook together at most SIZE bytes;
                         beyond it the workbook fails, none of its pages stays
      --dump             list every stored cell (UTF-8) instead of writing pages
      --window           open the window with the FILEs in its list

Many workbooks (each in a child process of its own):
  -o, --outdir=DIR       convert every FILE into DIR/BOOK/ (BOOK: the file name
                         less its extension; names that two FILEs share get
                         "-" and eight hex digits of their absolute path's hash)
      --files-from=LIST  also the files named in LIST, one a line ("-": stdin)
  -0, --null             the names in LIST end with NUL bytes, not lines
  -j, --jobs=N           convert N workbooks at once (default: the cores)
      --timeout=SECONDS  stop a workbook after SECONDS (default 60; 0: none)
      --max-memory=SIZE  address space of each workbook's process
                         (default 2G; 0: no limit)
      --report=FILE      append one JSON object a line per workbook to FILE
                         ("-": stdout): source, status, reason, seconds, pages
      --skip-done        skip the workbooks that the report FILE or a folder
                         with pages shows converted by an earlier run
A progress line shows on a terminal; a summary of the converted, failed and
skipped workbooks ends the run on standard error.

SIZE: digits, then optionally K, KB, KiB, M, MB, MiB, G, GB or GiB; all of
them count 1024, 1024² or 1024³ bytes.
Options take their value as --opt=VALUE or --opt VALUE; "--" ends the options.

Exit status: 0 all converted, 1 a workbook failed, 2 a usage error.
Messages are German unless LC_ALL, LC_MESSAGES or LANG (the first set) is en_*.
)";

// The German text follows the English one line for line in content, with wider columns where the
// German words are longer. It also has a sample call after the paragraph on what is read, the same
// sample the window's conversion page shows under its help label. Its closing paragraph states the
// same language rule as the English text, so both texts name the same environment variables.
constexpr const char* kGermanUsage = R"(Aufruf: quillon [OPTIONEN] QUELLE.xls ZIEL.htm
        quillon [OPTIONEN] QUELLE.xls VERZEICHNIS/
        quillon --outdir=VERZ [OPTIONEN] DATEI.xls...
        quillon --dump [OPTIONEN] QUELLE.xls
        quillon --window [DATEI.xls...]

Wandelt jedes Blatt der Arbeitsmappe QUELLE in eine HTML-Seite im Verzeichnis
von ZIEL um: ZIEL.htm, ZIEL0.htm, ZIEL1.htm, ... (vorhandene Dateien bleiben).
Ist ZIEL ein Verzeichnis oder endet es auf "/", heißen die Seiten nach der
Arbeitsmappe (VERZEICHNIS/mappe.htm, VERZEICHNIS/mappe0.htm, ...).
Verzeichnisse entstehen erst mit der ersten Seite. QUELLE "-" liest die
Standardeingabe. Gelesen werden Arbeitsmappen von Excel 2.x bis Excel 2003
(BIFF2 bis BIFF8), auch verschlüsselte (RC4, RC4 CryptoAPI oder
XOR-Verschleierung; Standardkennwort oder --password).
Der Aufruf per Kommandozeile ist auch möglich:
  quillon /pfad/test.xls /pfad/out/out.htm

Optionen:
  -h, --help             diese Hilfe anzeigen
  -V, --version          Version anzeigen
  -v, --verbose          jede geschriebene Seite mit ihrem Blatt auf der
                         Standardausgabe nennen
      --encoding=KODIERUNG  utf-8 oder windows-1252 (Vorgabe; fehlende Zeichen
                         werden Verweise wie &#26085;)
      --page=ART         classic (Vorgabe: die schlichte Seite wie immer),
                         full (HTML5-Seite, wie die Arbeitsmappe das Blatt
                         zeigt, mit Navigation zwischen den Blättern; Bilder
                         im Ordner MAPPE_files/ daneben) oder fragment
                         (Navigation und Tabelle mit eigenem Stil, ohne
                         Dokumentrahmen, zum Einbetten; Bilder eingebettet)
      --inline-images    Bilder als data:-URLs in der Seite
  -p, --password=KENNWORT  Kennwort einer verschlüsselten Arbeitsmappe (RC4,
                         RC4 CryptoAPI oder XOR-Verschleierung)
      --max-output=GRÖSSE  alle Seiten einer Arbeitsmappe zusammen höchstens
                         so viele Bytes; sonst Abbruch, keine ihrer Seiten
                         bleibt
      --dump             Zellen der Arbeitsmappe als Liste ausgeben (UTF-8)
      --window           das Fenster mit den DATEIEN in der Liste öffnen

Viele Arbeitsmappen (jede in einem eigenen Kindprozess):
  -o, --outdir=VERZ      jede DATEI nach VERZ/MAPPE/ umwandeln (MAPPE: der
                         Dateiname ohne Endung; Namen, die zwei DATEIEN teilen,
                         bekommen "-" und acht Hex-Ziffern eines Hashs ihres
                         absoluten Pfads)
      --files-from=LISTE auch die Dateien aus LISTE, eine je Zeile ("-": stdin)
  -0, --null             die Namen in LISTE enden mit NUL-Bytes statt Zeilen
  -j, --jobs=N           N Arbeitsmappen zugleich (Vorgabe: die Kerne)
      --timeout=SEKUNDEN eine Arbeitsmappe nach SEKUNDEN abbrechen
                         (Vorgabe 60; 0: nie)
      --max-memory=GRÖSSE  Adressraum je Arbeitsmappe (Vorgabe 2G;
                         0: unbegrenzt)
      --report=DATEI     je Arbeitsmappe ein JSON-Objekt als Zeile an DATEI
                         anhängen ("-": stdout): source, status, reason,
                         seconds, pages
      --skip-done        Arbeitsmappen überspringen, die laut Bericht DATEI
                         oder Ordner mit Seiten schon umgewandelt sind
Auf einem Terminal zeigt eine Zeile den Fortschritt; am Ende nennt eine
Zusammenfassung auf der Standardfehlerausgabe Umgewandelte, Fehlgeschlagene
und Übersprungene.

GRÖSSE: Ziffern, dann wahlweise K, KB, KiB, M, MB, MiB, G, GB oder GiB; alle
zählen 1024, 1024² oder 1024³ Bytes.
Optionen nehmen ihren Wert als --opt=WERT oder --opt WERT; "--" beendet sie.

Rückgabewert: 0 alles umgewandelt, 1 eine Arbeitsmappe schlug fehl,
2 falscher Aufruf.
Meldungen sind deutsch, außer LC_ALL, LC_MESSAGES oder LANG (die erste
gesetzte) ist en_*.
)";

} // namespace

// The choice depends only on EnglishMessages(). Both literals have static storage, and the
// returned std::string is built from whichever one is chosen.
std::string UsageText()
{
    return EnglishMessages() ? kEnglishUsage : kGermanUsage;
}
