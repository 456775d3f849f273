// The full page shows a cell as the workbook shows it (fixture formats.xls,
// see make_browser_fixtures.cpp): every section of a number format with its
// colour and condition, and rich text runs.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');

const RED = [255, 0, 0], BLUE = [0, 0, 255];
let browser, page;


before(async () => {
    const [formats] = h.convert('formats.xls', 'full-formats');
    browser = await h.launchBrowser();
    page = await h.openPage(browser, formats);
});
after(async () => {
    if (page) await h.screenshot(page, 'full-formats');
    await h.closeBrowser(browser);
});

const cases = [
    { what: 'a negative in red parentheses', shown: '(255,924)', colour: RED },
    { what: 'a value that meets the condition, in blue', shown: 'big 150', colour: BLUE },
    { what: 'a value that does not meet it, in the cell font\'s colour', shown: 'small 50', colour: [0, 0, 0] },
    { what: 'an accounting zero as a dash', shown: '-', colour: [0, 0, 0] },
];
for (const c of cases) {
    test(`${c.what}: "${c.shown}"`, async () => {
        const f = await h.cellFacts(page, c.shown);
        assert.ok(f, `a cell shows "${c.shown}"`);
        assert.deepEqual(h.rgb(f.color), c.colour);
    });
}

test('a bold run beside a plain one in one cell', async () => {
    const weights = await page.evaluate(() => {
        const cell = window.__quillonFindCell('bold plain');
        if (!cell) return null;
        const byWord = {};
        const walker = document.createTreeWalker(cell, NodeFilter.SHOW_TEXT);
        for (let n = walker.nextNode(); n; n = walker.nextNode()) {
            const weight = Number(getComputedStyle(n.parentElement).fontWeight);
            for (const word of n.textContent.split(/\s+/).filter(Boolean)) byWord[word] = weight;
        }
        return byWord;
    });
    assert.ok(weights, 'a cell shows "bold plain"');
    assert.ok(weights.bold >= 700, `"bold" has weight ${weights.bold}`);
    assert.ok(weights.plain <= 400, `"plain" has weight ${weights.plain}`);
});

test('a date a spreadsheet fits in its column shows whole, inside its cell, where a browser draws it wider', async () => {
    const f = await h.cellFacts(page, '31.03.2024');
    assert.ok(f, 'a cell shows "31.03.2024", not "#" marks');
    assert.equal(f.lineTops.length, 1, 'one line');
    assert.ok(f.cell.width <= 64.5, `the column keeps its width (${f.cell.width} px)`);
    assert.ok(f.text.left >= f.cell.left - 0.5 && f.text.right <= f.cell.right + 0.5,
        `text ${f.text.left}..${f.text.right} inside the cell ${f.cell.left}..${f.cell.right}`);
    assert.ok(f.visibleLeft <= f.text.left + 0.5 && f.visibleRight >= f.text.right - 0.5, 'nothing of it is clipped');
});

// The box of the td at a sheet position, and of its text.
async function positionFacts(row, col) {
    return page.evaluate((td) => {
        if (!td) return null;
        const range = document.createRange();
        range.selectNodeContents(td);
        const box = (b) => ({ left: b.left, right: b.right, top: b.top, bottom: b.bottom, width: b.width });
        const style = getComputedStyle(td);
        return {
            cell: box(td.getBoundingClientRect()), text: box(range.getBoundingClientRect()), shown: td.textContent,
            borders: ['Top', 'Right', 'Bottom', 'Left'].map((s) => parseFloat(style[`border${s}Width`]) *
                (style[`border${s}Style`] === 'none' ? 0 : 1)),
        };
    }, await h.cellAt(page, row, col));
}

test('fill alignment repeats the text across its column', async () => {
    const f = await positionFacts(6, 0);
    assert.ok(f, 'A7 is on the page');
    assert.match(f.shown, /^(ab){4,}$/);
    const copy = f.text.width / (f.shown.length / 2);
    assert.ok(f.text.right <= f.cell.right && f.text.right > f.cell.right - copy - 4,
        `the copies fill the cell ${f.cell.left}..${f.cell.right}: text ${f.text.left}..${f.text.right}`);
});

test('centre across selection centres the text over the empty cells beside it that share the alignment', async () => {
    const b = await positionFacts(7, 1), d = await positionFacts(7, 3);
    assert.ok(b && d);
    assert.equal(b.shown, 'across');
    const middle = (b.cell.left + d.cell.right) / 2, textMiddle = (b.text.left + b.text.right) / 2;
    assert.ok(Math.abs(middle - textMiddle) <= 1.5, `text centred at ${textMiddle}, the selection's middle is ${middle}`);
});

test('a merged area takes its frame from the edges of all its cells', async () => {
    const f = await positionFacts(9, 2);
    assert.ok(f && f.shown === 'merged');
    const [top, right, bottom, left] = f.borders;
    assert.ok(top >= 2 && right >= 2, `top ${top} px and right ${right} px, as the top right cell has them`);
    assert.equal(bottom, 0);
    assert.equal(left, 0);
});
