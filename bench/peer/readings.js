// SPDX-License-Identifier: LGPL-2.1-or-later
// The peer's side of bench/compare-readings: for every corpus value one JSON line saying whether
// the peer accepts it (time ranges first, then points) and its week of state changes. With
// --normalized OURS it reads our normalized texts from OURS (peer_readings output) instead, which
// tells a different reading of a spelling from a different evaluation of the same rules.
'use strict';

const fs = require('fs');
const OpeningHours = require('opening_hours');

function unescape(line) {
    return line.replace(/\\([nr\\])/g, (_, c) => (c === 'n' ? '\n' : c === 'r' ? '\r' : '\\'));
}

const lines = (path) => fs.readFileSync(path, 'utf8').split('\n').filter((line) => line.length > 0);
const values = process.argv[2] === '--normalized'
    ? lines(process.argv[3]).map((line) => JSON.parse(line).normalized)
    : lines(process.argv[2]).map(unescape);
const place = { lat: 52.52, lon: 13.40, address: { country_code: 'de', state: 'Berlin' } };
const weekBegin = new Date(2024, 5, 10);
const weekEnd = new Date(2024, 5, 17);

function stateOf(iterator) {
    return iterator.getUnknown() ? 'unknown' : iterator.getState() ? 'open' : 'closed';
}

const print = console.log;
console.log = console.warn = console.error = () => {};
for (const value of values) {
    if (value === '') {
        print(JSON.stringify({ accepted: false, mode: null }));
        continue;
    }
    let oh = null;
    let mode = null;
    for (const m of [0, 1]) {
        try {
            oh = new OpeningHours(value, place, { mode: m });
            mode = m;
            break;
        } catch (e) {
            // try the next mode
        }
    }
    const row = { accepted: oh !== null, mode };
    if (oh !== null && mode === 0) {
        try {
            const iterator = oh.getIterator(weekBegin);
            const changes = [[weekBegin.getTime(), stateOf(iterator)]];
            while (changes.length < 10000 && iterator.advance(weekEnd) && iterator.getDate() < weekEnd) {
                changes.push([iterator.getDate().getTime(), stateOf(iterator)]);
            }
            row.week = changes;
        } catch (e) {
            row.week = null;
        }
    }
    print(JSON.stringify(row));
}
