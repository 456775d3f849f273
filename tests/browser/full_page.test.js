// The full page's grid as a browser lays it out (fixture layout.xls, see
// make_browser_fixtures.cpp): document mode, alignment, overflow, wrapping,
// hidden columns, frozen rows and the navigation between sheets.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');

let browser, layoutPages, classicPages;

// Behaviours of the full page that have not landed yet: their tests are
// written and skipped until then.
const NO_FULL_PAGE = 'needs the full page writer (--page=full) on main';

before(async () => {
    layoutPages = h.convert('layout.xls', 'full-layout');
    classicPages = h.convert('layout.xls', 'classic-layout', ['--page=classic']);
    browser = await h.launchBrowser();
});
after(async () => {
    await h.closeBrowser(browser);
});

test('the classic page shows each value in its own row and column', async () => {
    assert.equal(classicPages.length, 2);
    const page = await h.openPage(browser, classicPages[0]);
    const row = await page.evaluate(() => {
        const cell = window.__quillonFindCell('1234.5');
        return cell ? [...cell.parentElement.children].map((td) => td.textContent.trim()) : null;
    });
    assert.ok(row, 'the number 1234.5 is in a cell');
    assert.deepEqual(row.slice(0, 2), ['1234.5', 'Straße ¥']);
    await page.close();
});

test('the full page is an HTML5 document in standards mode, UTF-8, titled after sheet and workbook', async () => {
    assert.equal(layoutPages.length, 2, 'one page per sheet');
    const page = await h.openPage(browser, layoutPages[0]);
    const facts = await page.evaluate(() => ({
        mode: document.compatMode,
        charset: document.characterSet,
        doctype: document.doctype && document.doctype.name,
        title: document.title,
        lang: document.documentElement.lang,
    }));
    assert.equal(facts.mode, 'CSS1Compat');
    assert.equal(facts.doctype, 'html');
    assert.equal(facts.charset, 'UTF-8');
    assert.match(facts.title, /Layout/);
    assert.match(facts.title, /layout\.xls/);
    assert.notEqual(facts.lang, '');
    assert.ok(await h.cellFacts(page, 'Straße ¥'), 'non-ASCII text arrives as it is stored');
    await h.screenshot(page, 'full-layout');
    await page.close();
});

test("a number's right edge lies on its cell's right edge", async () => {
    const page = await h.openPage(browser, layoutPages[0]);
    for (const number of ['1234.5', '7']) {
        const f = await h.cellFacts(page, number);
        assert.ok(f, `a cell shows ${number}`);
        const innerRight = f.cell.right - f.paddingRight;
        assert.ok(Math.abs(f.text.right - innerRight) <= 2,
            `${number}: text ends at ${f.text.right}, the cell's inner edge is at ${innerRight}`);
    }
    const text = await h.cellFacts(page, 'Straße ¥');
    assert.ok(Math.abs(text.text.left - (text.cell.left + text.paddingLeft)) <= 2, 'a text starts at the left');
    await page.close();
});

const overflows = [
    { text: 'Quarterly report of the northern region and beyond', filled: 'stop', neighbours: 2 },
    { text: 'Another long text that runs over three empty neighbours up to E', filled: 'end', neighbours: 3 },
];
for (const o of overflows) {
    test(`a long text stays on one line, runs over its ${o.neighbours} empty neighbours and is cut at "${o.filled}"`,
        { skip: o.skip }, async () => {
            const page = await h.openPage(browser, layoutPages[0]);
            const long = await h.cellFacts(page, o.text);
            const stop = await h.cellFacts(page, o.filled);
            assert.ok(long && stop);
            assert.equal(long.lineTops.length, 1, 'one line');
            const columnWidth = stop.cell.width; // every column of the row is as wide
            assert.ok(long.visibleRight >= long.cell.left + (o.neighbours + 0.5) * columnWidth,
                `visible up to ${long.visibleRight}, reaching over the neighbours (the filled cell starts at ${stop.cell.left})`);
            // Cut where the filled cell begins, on its left edge.
            assert.ok(Math.abs(long.visibleRight - stop.cell.left) <= 0.5,
                `cut at ${stop.cell.left} (its text from ${stop.cell.left + stop.paddingLeft}), not at ${long.visibleRight}`);
            assert.ok(long.text.right > stop.cell.left, 'the fixture text is longer than the room it gets');
            // On top: the long text over each neighbour, the filled cell's own text over its cell.
            const lineMiddle = (long.lines[0].top + long.lines[0].bottom) / 2;
            for (let n = 1; n <= o.neighbours; ++n) {
                const x = long.cell.left + (n + 0.5) * columnWidth;
                assert.equal(await h.cellTextAt(page, x, lineMiddle), o.text, `the text shows over neighbour ${n}`);
            }
            assert.equal(await h.cellTextAt(page, (stop.cell.left + stop.cell.right) / 2, lineMiddle), o.filled);
            await page.close();
        });
}

test('a wrapped text takes several lines inside its column', async () => {
    const page = await h.openPage(browser, layoutPages[0]);
    const f = await h.cellFacts(page, 'This text wraps inside its own narrow column over several lines');
    assert.ok(f);
    assert.ok(f.lineTops.length >= 3, `${f.lineTops.length} lines`);
    assert.ok(f.text.left >= f.cell.left - 1 && f.text.right <= f.cell.right + 1,
        `text ${f.text.left}..${f.text.right} inside the cell ${f.cell.left}..${f.cell.right}`);
    await page.close();
});

test('a wrapped text keeps its row at the height the sheet stores and is cut there', async () => {
    const page = await h.openPage(browser, layoutPages[0]);
    const f = await h.cellFacts(page, 'A wrapped text in a row of the usual height shows what fits and no more');
    const usual = await h.cellFacts(page, '7');
    assert.ok(f && usual);
    assert.ok(Math.abs(f.cell.height - usual.cell.height) <= 0.5,
        `its row is ${f.cell.height} px high, the usual row ${usual.cell.height} px`);
    assert.ok(f.lineTops.length >= 2, 'the text wraps');
    assert.ok(f.text.bottom > f.cell.bottom, 'the fixture text is taller than its row');
    assert.ok(f.visibleRight <= f.cell.right + 0.5, 'cut at its column');
    await page.close();
});

test('a text in the last column runs on beyond the table, over the empty columns past it', async () => {
    const page = await h.openPage(browser, layoutPages[0]);
    const f = await h.cellFacts(page, "A text in the last column runs on beyond the table's edge");
    assert.ok(f);
    assert.equal(f.lineTops.length, 1, 'one line');
    assert.ok(f.text.right > f.cell.right + 100, 'the fixture text is far wider than its column');
    assert.ok(f.visibleRight >= f.text.right - 0.5, `visible up to ${f.visibleRight}, the text ends at ${f.text.right}`);
    await page.close();
});

test('a hidden column takes no room', async () => {
    const page = await h.openPage(browser, layoutPages[0]);
    const left = await h.cellFacts(page, 'left');
    const afterIt = await h.cellFacts(page, 'after');
    assert.ok(Math.abs(afterIt.cell.left - left.cell.right) <= 1,
        `G starts at ${afterIt.cell.left} where E ends, ${left.cell.right}`);
    const hidden = await page.evaluate(() => {
        const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
        for (let n = walker.nextNode(); n; n = walker.nextNode()) {
            if (n.textContent.trim() !== 'hidden') continue;
            const range = document.createRange();
            range.selectNodeContents(n);
            const r = range.getBoundingClientRect();
            return { width: r.width, height: r.height, visible: n.parentElement.checkVisibility() };
        }
        return null;
    });
    assert.ok(hidden === null || !hidden.visible || hidden.width === 0,
        `the hidden column's text shows: ${JSON.stringify(hidden)}`);
    await page.close();
});

test('a frozen row stays in view while the page scrolls', async () => {
    const page = await h.openPage(browser, layoutPages[0]);
    const frozenBefore = await h.cellFacts(page, '1234.5');
    const otherBefore = await h.cellFacts(page, '10');
    await h.scrollSheet(page, 1500);
    const frozen = await h.cellFacts(page, '1234.5');
    const other = await h.cellFacts(page, '10');
    assert.ok(other.cell.top < otherBefore.cell.top - 1000, `the rest scrolled: ${otherBefore.cell.top} -> ${other.cell.top}`);
    assert.ok(frozen.cell.top >= -1 && frozen.cell.bottom <= 600,
        `the frozen row is in view at ${frozen.cell.top} (was ${frozenBefore.cell.top})`);
    await h.screenshot(page, 'full-layout-scrolled');
    await page.close();
});

test("the navigation links to the next sheet's page", async () => {
    const page = await h.openPage(browser, layoutPages[0]);
    const link = await page.evaluate(() => {
        const a = [...document.querySelectorAll('a[href]')].find((e) => e.textContent.trim() === 'Second');
        return a ? a.getAttribute('href') : null;
    });
    assert.ok(link, 'a link named after the second sheet');
    assert.equal(path.basename(decodeURIComponent(link)), path.basename(layoutPages[1]));
    await Promise.all([page.waitForNavigation(), page.evaluate(() =>
        [...document.querySelectorAll('a[href]')].find((e) => e.textContent.trim() === 'Second').click())]);
    assert.match(await page.title(), /Second/);
    assert.ok(await h.cellFacts(page, 'second sheet'));
    await page.close();
});

test('a fragment keeps its look inside a host page and leaves the host\'s look alone', async () => {
    const [fragment] = h.convert('layout.xls', 'fragment-layout', ['--page=fragment']);
    const markup = fs.readFileSync(fragment, 'utf8');
    assert.doesNotMatch(markup, /<!DOCTYPE|<html|<head|<body/i, 'no document around it');
    const hostStyle = '<style>table { border: 5px solid rgb(1, 2, 3); } td { color: rgb(9, 8, 7); text-align: center; }</style>';
    const hostTable = (text) => `<table class="host"><tr><td>${text}</td></tr></table>`;
    const host = path.join(path.dirname(fragment), 'host.html');
    fs.writeFileSync(host, `<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>host</title>${hostStyle}</head>` +
        `<body>${hostTable('host before')}${markup}${hostTable('host after')}</body></html>`);
    const page = await h.openPage(browser, host);
    for (const text of ['host before', 'host after']) {
        const look = await page.evaluate((wanted) => {
            const cell = window.__quillonFindCell(wanted);
            return { color: getComputedStyle(cell).color, border: getComputedStyle(cell.closest('table')).borderTopWidth };
        }, text);
        assert.deepEqual(look, { color: 'rgb(9, 8, 7)', border: '5px' }, `${text} keeps the host's look`);
    }
    const f = await h.cellFacts(page, '1234.5');
    assert.ok(Math.abs(f.text.right - (f.cell.right - f.paddingRight)) <= 2, 'the fragment\'s number still stands right');
    await page.close();
});
