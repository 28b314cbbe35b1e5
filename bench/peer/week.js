// SPDX-License-Identifier: LGPL-2.1-or-later
// How the peer reads one value: whether it accepts it (time ranges first, then points) and, for
// time ranges, its week of state changes in Berlin from 2024-06-10, the week of peer_readings.
'use strict';

// The week is Berlin's whatever zone the caller runs in.
process.env.TZ = 'Europe/Berlin';
const OpeningHours = require('opening_hours');

const place = { lat: 52.52, lon: 13.40, address: { country_code: 'de', state: 'Berlin' } };
const weekBegin = new Date(2024, 5, 10);
const weekEnd = new Date(2024, 5, 17);

function stateOf(iterator) {
    return iterator.getUnknown() ? 'unknown' : iterator.getState() ? 'open' : 'closed';
}

function peerReading(value) {
    if (value === '') {
        return { accepted: false, mode: null };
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
    return row;
}

// The peer reports some of its own failures on the console; they are not part of the reading.
const print = console.log;
console.log = console.warn = console.error = () => {};

module.exports = { peerReading, print, weekBegin, weekEnd };
