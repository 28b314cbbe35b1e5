// SPDX-License-Identifier: LGPL-2.1-or-later
// Sets our readings (peer_readings) beside the peer's (readings.js): values the peer accepts and we
// reject, by shape and by skeleton, and for values we newly accept (against an earlier readings
// file, or tests/data/corpus-baseline.txt) how often the week of state changes agrees with the
// peer's. A differing week is put down to a cause by giving the peer rewritten texts: our
// normalized text (same week as the value: an evaluation difference), the value with only the
// deliberately different readings applied, or our rules with the closed ones last. Agreement is
// given raw and without the deliberate differences.
//   node shapes.js CORPUS OURS PEER [BEFORE]
'use strict';

const fs = require('fs');

function unescape(line) {
    return line.replace(/\\([nr\\])/g, (_, c) => (c === 'n' ? '\n' : c === 'r' ? '\r' : '\\'));
}
function lines(path) {
    return fs.readFileSync(path, 'utf8').split('\n').filter((line) => line.length > 0);
}

const [corpusPath, oursPath, peerPath, beforePath] = process.argv.slice(2);
const values = lines(corpusPath).map(unescape);
const ours = lines(oursPath).map((l) => JSON.parse(l));
const peer = lines(peerPath).map((l) => JSON.parse(l));
// The baseline names, per block of values, those that were a syntax error.
function baselineReadings(path) {
    const out = [];
    for (const line of lines(path).filter((l) => !l.startsWith('#'))) {
        const rejected = line.split(' ')[1];
        const positions = new Set(rejected === '-' ? [] : rejected.split(',').map(Number));
        for (let k = 0; k < 64 && out.length < values.length; ++k) {
            out.push({ error: positions.has(k) ? 'SyntaxError' : 'NoError' });
        }
    }
    return out;
}
const before = !beforePath ? null
    : beforePath.endsWith('.txt') ? baselineReadings(beforePath) : lines(beforePath).map((l) => JSON.parse(l));

// The first matching shape names a value; the order follows the kinds of repair.
const shapes = [
    ['German Di/Do', /(^|[^a-zäöü])(di|do)([^a-zäöü]|$)/i],
    ['narrow no-break space', /\u202f/],
    ['hours without minutes', /(^|[^\d:.])\d{1,2}\s*[-–]\s*\d{1,2}([^\d:.]|$)/],
    ['M-F and one-letter days', /(^|[^a-z])[MTWFS]\s*-\s*[A-Z]/],
    ['Tues/Thurs/Weds', /(^|[^a-z])(tues|thurs|weds|thur)([^a-z]|$)/i],
    ['weekdays/daily/everyday', /(weekdays?|daily|everyday|every day|wd)/i],
    ['Polish', /(^|[^a-z])(pn|wt|śr|sr|cz|pt|sob|nd|niedz)([^a-z]|$)/i],
    ['Portuguese', /(seg|ter|qua|qui|sex|sáb|dom)(\.|[^a-z]|$)/i],
    ['Hungarian', /(hétfő|kedd|szerda|csütörtök|péntek|szombat|vasárnap)/i],
    ['Chinese', /星期|周[一二三四五六日]/],
    ['hrs suffix', /hrs?/i],
    ['connector &/and/und', /(&|\band\b|\bund\b)/i],
    ['by appointment/free text', /(appointment|vereinbarung|ruhetag|closed mondays)/i],
];

function shapeOf(value) {
    for (const [name, pattern] of shapes) {
        if (pattern.test(value)) {
            return name;
        }
    }
    return 'other';
}
function skeleton(value) {
    return value.replace(/\d+/g, '9').replace(/\s+/g, ' ').toLowerCase();
}

// Both sides as lists of [time, state] changes, adjacent equal states joined.
function oursChanges(week) {
    const changes = [];
    for (const [begin, , state] of week) {
        if (changes.length === 0 || changes[changes.length - 1][1] !== state) {
            changes.push([begin, state]);
        }
    }
    return changes;
}
function peerChanges(week) {
    const changes = [];
    for (const [time, state] of week) {
        if (changes.length === 0 || changes[changes.length - 1][1] !== state) {
            changes.push([time, state]);
        }
    }
    return changes;
}
const sameWeek = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// A week as the state at every quarter hour, to say where two weeks differ.
const { peerReading, print, weekBegin, weekEnd } = require('./week.js');
const quarter = 15 * 60 * 1000;
function samples(changes) {
    const out = [];
    let k = 0;
    for (let t = weekBegin.getTime(); t < weekEnd.getTime(); t += quarter) {
        while (k + 1 < changes.length && changes[k + 1][0] <= t) {
            ++k;
        }
        out.push(changes.length ? changes[k][1] : 'closed');
    }
    return out;
}
const differingSamples = (a, b) => samples(a).map((s, i) => [s, samples(b)[i], i]).filter(([x, y]) => x !== y);

// The value with each spelling that @p take accepts replaced by its reading, the others as written.
// Rules read as one cover the spellings inside them, so they are only taken alone.
function withSpellings(value, spellings, take) {
    let out = value;
    let from = Infinity;
    for (const [begin, end, read, warning] of [...spellings].sort((a, b) => b[0] - a[0] || a[1] - b[1])) {
        if (end <= from && take(spellingKind(value.slice(begin, end), read, warning))) {
            out = out.slice(0, begin) + read + out.slice(end);
            from = begin;
        }
    }
    return out;
}
// What a replaced spelling is: one the README lists as a deliberate difference from the peer, one
// the peer plainly misreads, or one both read alike.
const kinds = {
    twelveHour: '12-hour reading of hours alone',
    romanceSunday: '"Do" or "Di" beside Romance days is Sunday',
    separator: 'a missing rule or span separator',
    dayName: 'a day name',
    markBefore: 'am or pm written before the time',
    merged: 'rules that continue each other are read as one',
    hourAlone: 'an hour alone',
    clock12: 'a time with am or pm',
    filler: 'a word left out or a range word',
};
// Both read these alike; they are applied to every rewrite so that the peer sees the spans.
const plainKinds = [kinds.hourAlone, kinds.clock12, kinds.filler];
const deliberateKinds = [kinds.twelveHour, kinds.romanceSunday, kinds.separator, kinds.merged];
const misreadKinds = [kinds.dayName, kinds.markBefore];
function spellingKind(written, read, warning) {
    if (warning === 'MergedRules') {
        return kinds.merged;
    }
    const hour = /^\s*(\d{1,2})\s*$/.exec(written);
    const clock = /^(\d\d):00/.exec(read);
    if (hour && clock && +clock[1] === +hour[1] + 12) {
        return kinds.twelveHour;
    }
    const bare = (text) => text.replace(/[;,.\s]/g, '');
    if ((bare(written) === bare(read) && /[;,]/.test(read) && !/[;,]/.test(written))
        || (hour && clock && +clock[1] === +hour[1] && /[;,]$/.test(read))) {
        return kinds.separator;
    }
    if (hour && clock && +clock[1] === +hour[1]) {
        return kinds.hourAlone;
    }
    if (/^\s*$/.test(read) || (read === '-' && !/\d/.test(written))) {
        return kinds.filler;
    }
    if (/^d[io]\.?$/i.test(written) && read === 'Su') {
        return kinds.romanceSunday;
    }
    if ((/^[;,] ?$/.test(read) && /^\s*$/.test(written)) || (/[;,]$/.test(read) && !/[;,]$/.test(written.trim()))) {
        return kinds.separator;
    }
    if (/^\s*\d{1,2}([:.]\d\d)?\s*[ap]\.?\s?m\.?\s*$/i.test(written) && /^\d\d:\d\d$/.test(read)) {
        return kinds.clock12;
    }
    if (/^(Mo|Tu|We|Th|Fr|Sa|Su|PH)(-(Mo|Tu|We|Th|Fr|Sa|Su))?$/.test(read)) {
        return kinds.dayName;
    }
    if ((/^\s*[ap]m/i.test(written) && /\d/.test(written)) || (/\d[ap]m$/i.test(read) && !/[ap]m/i.test(written))) {
        return kinds.markBefore;
    }
    return 'other';
}

// Our rules with the closed ones moved last, which is where the peer lets them close their days.
function closedRulesLast(text) {
    if (text.includes('||') || text.includes('"')) {
        return null;
    }
    const rules = text.split('; ');
    const closed = rules.filter((r) => /(^| )(off|closed)$/.test(r));
    return closed.length ? [...rules.filter((r) => !closed.includes(r)), ...closed].join('; ') : null;
}

/// Why a newly accepted value's week differs from the peer's: a deliberate difference (the README
/// lists them), the peer plainly wrong, or a difference still to be looked at.
function differenceOf(value, ours, peerRow) {
    const ourWeek = oursChanges(ours.week);
    const peerWeek = peerChanges(peerRow.week);
    const peerOf = (text) => {
        const row = text === null ? null : peerReading(text);
        return row && row.week ? peerChanges(row.week) : null;
    };
    const normalized = peerOf(ours.normalized);
    if (normalized && sameWeek(normalized, peerWeek)) {
        // Both read the same rules; they evaluate them differently.
        if (/\+/.test(ours.normalized.replace(/"[^"]*"/g, ''))
            && differingSamples(ourWeek, peerWeek).every(([, p]) => p === 'unknown')) {
            return ['deliberate', 'open end: open, with a guessed end, where the peer answers unknown'];
        }
        const reordered = peerOf(closedRulesLast(ours.normalized));
        if (reordered && sameWeek(reordered, ourWeek)) {
            return ['deliberate', 'a closed rule closes its days wherever it stands'];
        }
        // A span past midnight lasts to its end whatever rule owns the next day, and is not there
        // when its own day is closed (decision 1 of issue 14): the weeks differ only after midnight.
        const overnight = [...ours.normalized.matchAll(/(\d\d):(\d\d)-(\d\d):(\d\d)/g)]
            .filter((m) => +m[3] * 60 + +m[4] < +m[1] * 60 + +m[2] || +m[3] > 24 || (+m[3] === 24 && +m[4] > 0));
        const latest = Math.max(0, ...overnight.map((m) => (+m[3] % 24) * 60 + +m[4]));
        if (overnight.length && differingSamples(ourWeek, peerWeek).every(([, , i]) => (i % 96) * 15 < latest)) {
            return ['deliberate', 'a span past midnight belongs to the day it starts'];
        }
        return ['evaluation', 'evaluated otherwise'];
    }
    if (!(normalized && sameWeek(normalized, ourWeek))) {
        return ['other', 'read and evaluated otherwise'];
    }
    // The peer evaluates our reading as we do: the difference is how the value is read. Which
    // replaced spellings, given to the peer, make it agree?
    const spellings = ours.spellings || [];
    const present = new Set(spellings.map(([b, e, read, warning]) => spellingKind(value.slice(b, e), read, warning)));
    const deliberate = deliberateKinds.filter((k) => present.has(k));
    const misread = misreadKinds.filter((k) => present.has(k));
    const tries = [...deliberate.map((k) => [k]), deliberate, ...misread.map((k) => [k]), [...deliberate, ...misread]];
    const causes = [...deliberateKinds, ...misreadKinds];
    for (const tried of tries.filter((t) => t.length)) {
        // The tried kinds are the cause when the peer agrees with us given only them (and the plain
        // kinds), or when it reads the value given every other of our spellings as it reads the
        // value as written.
        const only = peerOf(withSpellings(value, spellings, (k) => tried.includes(k) || plainKinds.includes(k)));
        const others = peerOf(withSpellings(value, spellings, (k) => !tried.includes(k) && !causes.includes(k)));
        if (!(only && sameWeek(only, ourWeek)) && !(others && sameWeek(others, peerWeek))) {
            continue;
        }
        const misreads = tried.filter((k) => misreadKinds.includes(k));
        if (misreads.length) {
            return ['peer', `misreads ${misreads.join(' and ')}`];
        }
        if (tried.includes(kinds.separator) && peerWeek.every(([, state]) => state === 'closed')) {
            return ['peer', 'closed all week for a value whose separator is missing'];
        }
        return ['deliberate', tried.length === 1 ? tried[0] : 'several of the deliberate readings'];
    }
    return ['reading', 'read otherwise'];
}

const byShape = new Map();
const bySkeleton = new Map();
let rejected = 0;
let ourOnly = 0;
const count = (map, key, value) => {
    const entry = map.get(key) || { count: 0, examples: [] };
    ++entry.count;
    if (entry.examples.length < 3) {
        entry.examples.push(value);
    }
    map.set(key, entry);
};
const newly = { total: 0, evaluable: 0, agree: 0, deliberate: 0, peerWrong: 0, byShape: new Map(), causes: new Map(),
                disagree: [] };
for (let i = 0; i < values.length; ++i) {
    const ourAccept = ours[i].error !== 'SyntaxError';
    if (peer[i].accepted && !ourAccept) {
        ++rejected;
        count(byShape, shapeOf(values[i]), values[i]);
        count(bySkeleton, skeleton(values[i]), values[i]);
    }
    if (!peer[i].accepted && ourAccept) {
        ++ourOnly;
    }
    if (before && before[i].error === 'SyntaxError' && ourAccept) {
        ++newly.total;
        const shape = shapeOf(values[i]);
        const s = newly.byShape.get(shape) || { total: 0, evaluable: 0, agree: 0, deliberate: 0 };
        ++s.total;
        if (peer[i].accepted && peer[i].week && ours[i].week) {
            ++newly.evaluable;
            ++s.evaluable;
            if (sameWeek(oursChanges(ours[i].week), peerChanges(peer[i].week))) {
                ++newly.agree;
                ++s.agree;
            } else {
                const [group, cause] = differenceOf(values[i], ours[i], peer[i]);
                const key = `${group}: ${cause}`;
                count(newly.causes, key, `${values[i]}  =>  ${ours[i].normalized}`);
                if (group === 'deliberate') {
                    ++newly.deliberate;
                    ++s.deliberate;
                } else if (group === 'peer') {
                    ++newly.peerWrong;
                }
                newly.disagree.push(`${key}  ${values[i]}  =>  ${ours[i].normalized}`);
            }
        }
        newly.byShape.set(shape, s);
    }
}

const top = (map, n) => [...map.entries()].sort((a, b) => b[1].count - a[1].count).slice(0, n);
print(`values: ${values.length}; peer accepts, we reject: ${rejected}; we accept, peer rejects: ${ourOnly}`);
print('\n== by shape');
for (const [name, entry] of top(byShape, 100)) {
    print(`${String(entry.count).padStart(6)}  ${name}  e.g. ${entry.examples.map((e) => JSON.stringify(e)).join(', ')}`);
}
print('\n== by skeleton');
for (const [name, entry] of top(bySkeleton, Number(process.env.SKELETONS || 60))) {
    print(`${String(entry.count).padStart(6)}  ${JSON.stringify(name)}`);
}
if (before) {
    const percent = (n, of) => `${(100 * n / Math.max(1, of)).toFixed(1)}%`;
    const compared = newly.evaluable - newly.deliberate;
    print(`\n== newly accepted: ${newly.total}; the peer evaluates ${newly.evaluable}; same week ${newly.agree}` +
                ` (${percent(newly.agree, newly.evaluable)})`);
    print(`   deliberate differences ${newly.deliberate}; same week among the others ${newly.agree} of ${compared}` +
                ` (${percent(newly.agree, compared)}); the peer plainly wrong ${newly.peerWrong}, without them` +
                ` ${percent(newly.agree, compared - newly.peerWrong)}`);
    print('\n== newly accepted, differing weeks by cause');
    for (const [name, entry] of top(newly.causes, 100)) {
        print(`${String(entry.count).padStart(6)}  ${name}  e.g. ${entry.examples.map((e) => JSON.stringify(e)).join(', ')}`);
    }
    print('\n== newly accepted by shape');
    for (const [name, s] of newly.byShape) {
        print(`${String(s.total).padStart(6)}  ${name}: evaluable ${s.evaluable}, same week ${s.agree}, deliberate ${s.deliberate}`);
    }
    if (process.env.DISAGREE) {
        fs.writeFileSync(process.env.DISAGREE, newly.disagree.join('\n') + '\n');
    }
}
