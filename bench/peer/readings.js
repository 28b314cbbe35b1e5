// SPDX-License-Identifier: LGPL-2.1-or-later
// The peer's side of bench/compare-readings: for every corpus value one JSON line saying whether
// the peer accepts it and its week of state changes (week.js). With --normalized OURS it reads our
// normalized texts from OURS (peer_readings output) instead, which tells a different reading of a
// spelling from a different evaluation of the same rules.
'use strict';

const fs = require('fs');
const { peerReading, print } = require('./week.js');

function unescape(line) {
    return line.replace(/\\([nr\\])/g, (_, c) => (c === 'n' ? '\n' : c === 'r' ? '\r' : '\\'));
}

const lines = (path) => fs.readFileSync(path, 'utf8').split('\n').filter((line) => line.length > 0);
const values = process.argv[2] === '--normalized'
    ? lines(process.argv[3]).map((line) => JSON.parse(line).normalized)
    : lines(process.argv[2]).map(unescape);
for (const value of values) {
    print(JSON.stringify(peerReading(value)));
}
