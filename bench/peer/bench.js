// SPDX-License-Identifier: LGPL-2.1-or-later
// The peer's side of bench/compare-peer: the same two figures as `bench_suite --peer-figures`,
// over the same values and the same week, printed as one JSON line.
'use strict';

const fs = require('fs');
const OpeningHours = require('opening_hours');

function unescape(line) {
    return line.replace(/\\([nr\\])/g, (_, c) => (c === 'n' ? '\n' : c === 'r' ? '\r' : '\\'));
}

const [corpusPath, limitText] = process.argv.slice(2);
let values = fs.readFileSync(corpusPath, 'utf8').split('\n').filter((line) => line.length > 0).map(unescape);
if (limitText !== undefined) {
    values = values.slice(0, Number(limitText));
}

// Berlin, as on our side: its public holidays and sun times; mode 0 reads time ranges only.
const place = { lat: 52.52, lon: 13.40, address: { country_code: 'de', state: 'Berlin' } };
const options = { mode: 0 };
const weekBegin = new Date(2024, 5, 10);
const weekEnd = new Date(2024, 5, 17);

function seconds(start) {
    return Number(process.hrtime.bigint() - start) / 1e9;
}

// The peer reports some of its own failures on the console; writing them is not part of the figure.
const consoleMethods = { log: console.log, warn: console.warn, error: console.error };
console.log = console.warn = console.error = () => {};

let constructed = 0;
let start = process.hrtime.bigint();
for (const value of values) {
    try {
        new OpeningHours(value, place, options);
        ++constructed;
    } catch (e) {
        // A value the peer rejects still costs its attempt.
    }
}
const constructSeconds = seconds(start);

let evaluated = 0;
let intervals = 0;
start = process.hrtime.bigint();
for (const value of values) {
    let oh;
    try {
        oh = new OpeningHours(value, place, options);
    } catch (e) {
        continue;
    }
    try {
        const iterator = oh.getIterator(weekBegin);
        ++intervals;
        while (iterator.advance(weekEnd) && iterator.getDate() < weekEnd) {
            ++intervals;
        }
        ++evaluated;
    } catch (e) {
        // Evaluation errors count as time spent, like construction errors.
    }
}
const weekSeconds = seconds(start);
Object.assign(console, consoleMethods);

console.log(JSON.stringify({
    values: values.length,
    constructed,
    constructPerSecond: values.length / constructSeconds,
    evaluated,
    intervals,
    weekPerSecond: values.length / weekSeconds,
}));
