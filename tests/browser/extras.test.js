// What a workbook holds beside its cells, on the page (fixture links.xls, see
// make_browser_fixtures.cpp): hyperlinks, hostile link addresses, comments
// and pictures.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const h = require('./harness');

let browser;
const pages = {};

before(async () => {
    pages.full = h.convert('links.xls', 'full-links');
    pages.classic = h.convert('links.xls', 'classic-links', ['--page=classic']);
    browser = await h.launchBrowser();
});
after(async () => {
    await h.closeBrowser(browser);
});

// The link (a element) inside the cell that shows `text`: its href as written
// and as resolved, and the cell's box.
async function linkIn(page, text) {
    return page.evaluate((wanted) => {
        const cell = window.__quillonFindCell(wanted);
        const a = cell && (cell.closest('a[href]') || cell.querySelector('a[href]'));
        return a ? { attribute: a.getAttribute('href'), resolved: a.href } : null;
    }, text);
}

for (const kind of ['classic', 'full']) {
    test(`a web link goes to its address (${kind} page)`, async () => {
        const page = await h.openPage(browser, pages[kind][0]);
        const link = await linkIn(page, 'web link');
        assert.ok(link, 'the cell is a link');
        assert.equal(link.resolved, 'https://example.org/quillon?a=1&b=2');
        await page.close();
    });
}

test("a link to a cell of another sheet opens that sheet's page at the cell", async () => {
    const page = await h.openPage(browser, pages.full[0]);
    const link = await linkIn(page, 'inner link');
    assert.ok(link, 'the cell is a link');
    const [file, fragment] = decodeURIComponent(link.resolved).split('#');
    assert.equal(path.basename(file), path.basename(pages.full[1]));
    assert.ok(fragment, 'with a fragment for the cell');
    await Promise.all([page.waitForNavigation(), page.evaluate(() => {
        const cell = window.__quillonFindCell('inner link');
        (cell.closest('a[href]') || cell.querySelector('a[href]')).click();
    })]);
    assert.match(await page.title(), /Target/);
    const target = await page.evaluate(() => {
        const id = decodeURIComponent(location.hash.slice(1));
        const e = document.getElementById(id) || document.getElementsByName(id)[0];
        return e ? e.textContent : null;
    });
    assert.match(target || '', /link target/, 'the fragment names the cell B5');
    await page.close();
});

for (const kind of ['classic', 'full']) {
    test(`hostile addresses neither run a script nor add an attribute (${kind} page)`, async () => {
        const page = await h.openPage(browser, pages[kind][0]);
        const script = await linkIn(page, 'script link');
        assert.ok(!script || !/^\s*javascript:/i.test(script.resolved), `a javascript: link: ${JSON.stringify(script)}`);
        const handlers = await page.evaluate(() => [...document.querySelectorAll('*')]
            .flatMap((e) => [...e.attributes].map((a) => a.name))
            .filter((name) => name.startsWith('on')));
        assert.deepEqual(handlers, [], 'no event handler attribute anywhere');
        // A followable link would leave the page on the click: keep the page, so
        // that what a click on a hostile address runs can still be looked at.
        // (javascript: links are not held back, so that one would still run).
        await page.evaluate(() => document.addEventListener('click', (e) => {
            const a = e.target.closest('a[href]');
            if (a && !/^\s*javascript:/i.test(a.getAttribute('href'))) e.preventDefault();
        }, true));
        for (const text of ['script link', 'quote link']) {
            const cell = await h.cellFacts(page, text);
            assert.ok(cell, `a cell shows "${text}"`);
            await page.mouse.move(cell.text.left + 2, cell.text.top + 2);
            await page.mouse.click(cell.text.left + 2, cell.text.top + 2);
        }
        assert.equal(await page.evaluate(() => window.__quillonHacked), undefined, 'no script of the file ran');
        await page.close();
    });
}

test("a comment's text shows on hover", async () => {
    const [file] = h.convert('comments.xls', 'full-comments');
    const page = await h.openPage(browser, file);
    // The note's text where it shows beside its cell, over the table (the
    // list of all comments under the table names it too, for print and
    // screen readers).
    const shownBesideCell = () => page.evaluate(() => {
        const table = document.querySelector('table').getBoundingClientRect();
        const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
        for (let n = walker.nextNode(); n; n = walker.nextNode()) {
            if (!n.textContent.includes('A note on this cell')) continue;
            if (!n.parentElement.checkVisibility({ visibilityProperty: true })) continue;
            const r = n.parentElement.getBoundingClientRect();
            if (r.width > 0 && r.height > 0 && r.top < table.bottom) return true;
        }
        return false;
    });
    assert.equal(await shownBesideCell(), false, 'hidden until hovered');
    const cell = await h.cellFacts(page, 'commented');
    await page.mouse.move((cell.cell.left + cell.cell.right) / 2, (cell.cell.top + cell.cell.bottom) / 2);
    assert.equal(await shownBesideCell(), true, 'the comment shows while the pointer is over its cell');
    await h.screenshot(page, 'full-comment-hover');
    await page.close();
});

test('a picture loads and lies over the cells of its anchor', async () => {
    // The fixture anchors a picture from B2 to D5 (whole cells).
    const [file] = h.convert('pictures.xls', 'full-pictures');
    const page = await h.openPage(browser, file);
    const facts = await page.evaluate((topLeft, bottomRight) => {
        const img = document.querySelector('img');
        const box = (e) => e.getBoundingClientRect();
        return {
            loaded: img.complete && img.naturalWidth > 0,
            img: box(img).toJSON(),
            topLeft: box(topLeft).toJSON(),
            bottomRight: box(bottomRight).toJSON(),
        };
    }, await h.cellAt(page, 1, 1), await h.cellAt(page, 4, 3));
    assert.ok(facts.loaded, 'the picture loaded');
    for (const [edge, want] of [['left', facts.topLeft.left], ['top', facts.topLeft.top],
        ['right', facts.bottomRight.right], ['bottom', facts.bottomRight.bottom]]) {
        assert.ok(Math.abs(facts.img[edge] - want) <= 2, `${edge}: ${facts.img[edge]}, the anchor's ${want}`);
    }
    await page.close();
});
