#include "styles/ColumnLetters.h"

std::string ColumnLetters(int column)
{
    // Bijective base 26: A..Z, AA..IV for the 256 columns, and on beyond them.
    std::string letters;
    for (long long n = static_cast<long long>(column < 0 ? 0 : column) + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}
