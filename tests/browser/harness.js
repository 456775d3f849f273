// What every browser test file shares: converting a fixture workbook with
// quillon, one headless chromium for the whole file, pages opened as file://
// URLs, and measurements of what the browser laid out.
'use strict';

const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const puppeteer = require('puppeteer-core');

const quillon = process.env.QUILLON_BINARY;
const fixtures = process.env.QUILLON_BROWSER_FIXTURES;
const outRoot = process.env.QUILLON_BROWSER_OUT || path.join(os.tmpdir(), 'quillon-browser');

// Converts FIXTURE (a file name in the fixture folder) into a fresh folder
// named `label` and returns the paths of the pages written, in the order the
// sheets came (NAME.htm, NAME0.htm, NAME1.htm, ...).
function convert(fixture, label, args = ['--page=full']) {
    const dir = path.join(outRoot, label);
    fs.rmSync(dir, { recursive: true, force: true });
    fs.mkdirSync(dir, { recursive: true });
    const base = path.basename(fixture, '.xls');
    execFileSync(quillon, [...args, path.join(fixtures, fixture), path.join(dir, base + '.htm')], { stdio: 'pipe' });
    const pages = fs.readdirSync(dir).filter((name) => name.endsWith('.htm'));
    const order = (name) => (name === base + '.htm' ? -1 : Number(name.slice(base.length, -4)));
    return pages.sort((a, b) => order(a) - order(b)).map((name) => path.join(dir, name));
}

const profiles = new WeakMap();

// One browser for a test file. The networking flags keep chromium from
// reaching out on its own; a fresh profile keeps runs independent.
async function launchBrowser() {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quillon-chromium-'));
    const browser = await puppeteer.launch({
        executablePath: process.env.QUILLON_CHROMIUM || '/usr/bin/chromium',
        headless: true,
        args: [
            '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
            '--disable-background-networking', '--disable-component-update', '--disable-sync',
            `--user-data-dir=${profile}`,
        ],
    });
    profiles.set(browser, profile);
    return browser;
}

// Closes a browser of launchBrowser and removes its profile, which chromium's
// helper processes may still be writing for a moment.
async function closeBrowser(browser) {
    if (!browser) return;
    await browser.close();
    fs.rmSync(profiles.get(browser), { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
}

// Finds the table cell (th or td) that shows `wanted`: its text as rendered,
// or as it stands in the page, with spaces and no-break spaces at the ends
// left out. Installed in every page the tests open.
function findCell(wanted) {
    const clean = (text) => (text || '').replace(/\u00a0/g, ' ').trim();
    const cells = [...document.querySelectorAll('td, th')];
    return cells.find((c) => clean(c.innerText) === wanted) || cells.find((c) => clean(c.textContent) === wanted) || null;
}

// Opens a page file at a fixed viewport and waits until it and its pictures
// have loaded.
async function openPage(browser, file, viewport = { width: 1000, height: 600 }) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(`window.__quillonFindCell = ${findCell.toString()};`);
    await page.setViewport(viewport);
    await page.goto(pathToFileURL(file).href, { waitUntil: 'load' });
    return page;
}

// Saves a screenshot beside the pages, for a person to look at.
async function screenshot(page, name) {
    const file = path.join(outRoot, 'screenshots', name + '.png');
    fs.mkdirSync(path.dirname(file), { recursive: true });
    await page.screenshot({ path: file, fullPage: false });
    return file;
}

// Layout facts of the table cell (th or td) whose text is exactly `text`,
// measured in the page: the cell's box, its padding, the box of the text
// itself (one rectangle per line), the edges of what is visible of the text
// after every clipping ancestor, and the text's colour and weight.
async function cellFacts(page, text) {
    return page.evaluate((wanted) => {
        const box = (r) => ({ left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width, height: r.height });
        const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
        const nodes = [];
        for (let node = walker.nextNode(); node; node = walker.nextNode()) nodes.push(node);
        const cell = window.__quillonFindCell(wanted);
        if (!cell) return null;
        const range = document.createRange();
        range.selectNodeContents(cell);
        const lines = [...range.getClientRects()].filter((r) => r.width > 0).map(box);
        const textBox = range.getBoundingClientRect();
        const textNode = nodes.find((n) => cell.contains(n) && n.textContent.trim() !== '');
        const holder = textNode ? textNode.parentElement : cell;
        let visibleLeft = -Infinity, visibleRight = Infinity;
        for (let e = holder; e && e !== document.documentElement; e = e.parentElement) {
            const style = getComputedStyle(e);
            if (style.overflowX !== 'visible') {
                const r = e.getBoundingClientRect();
                visibleLeft = Math.max(visibleLeft, r.left);
                visibleRight = Math.min(visibleRight, r.right);
            }
        }
        const cellStyle = getComputedStyle(cell);
        const holderStyle = getComputedStyle(holder);
        return {
            cell: box(cell.getBoundingClientRect()),
            paddingLeft: parseFloat(cellStyle.paddingLeft),
            paddingRight: parseFloat(cellStyle.paddingRight),
            text: box(textBox),
            lines,
            lineTops: [...new Set(lines.map((r) => Math.round(r.top)))],
            visibleLeft,
            visibleRight,
            color: holderStyle.color,
            fontWeight: holderStyle.fontWeight,
            display: cellStyle.display,
            visibility: cellStyle.visibility,
        };
    }, text);
}

// The text of the table cell on top at a point of the viewport (what a click
// there would hit), or null where no cell is.
async function cellTextAt(page, x, y) {
    return page.evaluate((px, py) => {
        const hit = document.elementFromPoint(px, py);
        const cell = hit && hit.closest('td, th');
        return cell ? cell.textContent.replace(/\u00a0/g, ' ').trim() : null;
    }, x, y);
}

// Scrolls the sheet down by `dy` pixels: the element that scrolls the table
// (the nearest ancestor that can), else the document.
async function scrollSheet(page, dy) {
    await page.evaluate((by) => {
        const table = document.querySelector('table');
        for (let e = table.parentElement; e && e !== document.body; e = e.parentElement) {
            const style = getComputedStyle(e);
            if (/(auto|scroll)/.test(style.overflowY) && e.scrollHeight > e.clientHeight) {
                e.scrollTop += by;
                return;
            }
        }
        window.scrollBy(0, by);
    }, dy);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

// An rgb()/rgba() colour as [r, g, b].
// The td at a sheet position (an element handle whose value is null where
// there is none): in the tr of its row (data-r), a td stands in its data-c
// column, or in the one after the previous td's.
async function cellAt(page, row, col) {
    return page.evaluateHandle((r, c) => {
        const tr = document.querySelector(`tr[data-r="${r}"]`);
        let current = -1;
        for (const td of tr ? tr.cells : []) {
            current = td.dataset.c !== undefined ? Number(td.dataset.c) : current + 1;
            if (current === c) return td;
        }
        return null;
    }, row, col);
}

function rgb(css) {
    const m = /rgba?\((\d+),\s*(\d+),\s*(\d+)/.exec(css);
    return m ? [Number(m[1]), Number(m[2]), Number(m[3])] : null;
}

module.exports = { convert, launchBrowser, closeBrowser, openPage, screenshot, cellFacts, cellTextAt, scrollSheet, cellAt, rgb };
