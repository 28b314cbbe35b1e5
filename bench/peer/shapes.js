// SPDX-License-Identifier: LGPL-2.1-or-later
// Sets our readings (peer_readings) beside the peer's (readings.js): values the peer accepts and we
// reject, by shape and by skeleton, and for values we newly accept (against an earlier readings
// file) how often the week of state changes agrees with the peer's.
// With PEER_NORMALIZED (readings.js --normalized OURS), a newly accepted value whose week differs
// from the peer's is put down to evaluation when the peer gives our normalized text the week it
// gives the value as written, and to reading otherwise.
//   node shapes.js CORPUS OURS PEER [BEFORE [PEER_NORMALIZED]]
'use strict';

const fs = require('fs');

function unescape(line) {
    return line.replace(/\\([nr\\])/g, (_, c) => (c === 'n' ? '\n' : c === 'r' ? '\r' : '\\'));
}
function lines(path) {
    return fs.readFileSync(path, 'utf8').split('\n').filter((line) => line.length > 0);
}

const [corpusPath, oursPath, peerPath, beforePath, peerNormalizedPath] = process.argv.slice(2);
const values = lines(corpusPath).map(unescape);
const ours = lines(oursPath).map((l) => JSON.parse(l));
const peer = lines(peerPath).map((l) => JSON.parse(l));
const before = beforePath ? lines(beforePath).map((l) => JSON.parse(l)) : null;
const peerNormalized = peerNormalizedPath ? lines(peerNormalizedPath).map((l) => JSON.parse(l)) : null;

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

// Rough kinds of value that the peer reads otherwise than we do, for the values where the peer
// gives our normalized text our week; the first that matches names the value.
const otherReadings = [
    ['12-hour reading of hours alone', (v) => [...v.matchAll(/(?:^|[^\d:.])(\d{1,2})\s*[-–]\s*(\d{1,2})(?![\d:.])/g)]
        .some((m) => +m[2] < +m[1] && +m[1] < 13 && !/^0/.test(m[2]))],
    ['Do, Di or Ma beside French, Spanish or Italian days', (v) => /(^|[^a-z])(do|di|ma)([^a-z]|$)/i.test(v)
        && /(^|[^a-z])(lu|lun|ve|vi|vie|je|ju|me|mer|sab|dom)([^a-z]|$)/i.test(v)],
    ['rules or spans without separators', (v) => /\d\s*(h|hs|hrs|uhr|am|pm)?\.?\s+[A-Za-zÀ-ž\u0400-\u04ff]{2,}\.?\s*:?\s*\d/i.test(v)
        || /\d\s+\d/.test(v)],
    ['a rule of times alone after ";"', (v) => /;\s*\d/.test(v)],
];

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
const newly = { total: 0, evaluable: 0, agree: 0, evaluation: 0, peerReadsOurText: 0, byShape: new Map(), disagree: [],
                otherReadings: new Map() };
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
        const s = newly.byShape.get(shape) || { total: 0, evaluable: 0, agree: 0, evaluation: 0 };
        ++s.total;
        if (peer[i].accepted && peer[i].week && ours[i].week) {
            ++newly.evaluable;
            ++s.evaluable;
            if (sameWeek(oursChanges(ours[i].week), peerChanges(peer[i].week))) {
                ++newly.agree;
                ++s.agree;
            } else {
                const p = peerNormalized && peerNormalized[i];
                // The peer's own week for the text we normalized to is the week we computed: both
                // evaluate our reading alike, so the difference is how the peer reads the value.
                if (p && p.week && sameWeek(oursChanges(ours[i].week), peerChanges(p.week))) {
                    ++newly.peerReadsOurText;
                    const kind = (otherReadings.find(([, test]) => test(values[i])) || ['other'])[0];
                    newly.otherReadings.set(kind, (newly.otherReadings.get(kind) || 0) + 1);
                }
                const evaluation = p && p.week && sameWeek(peerChanges(p.week), peerChanges(peer[i].week));
                if (evaluation) {
                    ++newly.evaluation;
                    ++s.evaluation;
                }
                newly.disagree.push(`${evaluation ? 'evaluation' : 'reading'}  ${values[i]}  =>  ${ours[i].normalized}`);
            }
        }
        newly.byShape.set(shape, s);
    }
}

const top = (map, n) => [...map.entries()].sort((a, b) => b[1].count - a[1].count).slice(0, n);
console.log(`values: ${values.length}; peer accepts, we reject: ${rejected}; we accept, peer rejects: ${ourOnly}`);
console.log('\n== by shape');
for (const [name, entry] of top(byShape, 100)) {
    console.log(`${String(entry.count).padStart(6)}  ${name}  e.g. ${entry.examples.map((e) => JSON.stringify(e)).join(', ')}`);
}
console.log('\n== by skeleton');
for (const [name, entry] of top(bySkeleton, Number(process.env.SKELETONS || 60))) {
    console.log(`${String(entry.count).padStart(6)}  ${JSON.stringify(name)}`);
}
if (before) {
    console.log(`\n== newly accepted: ${newly.total}; the peer evaluates ${newly.evaluable}; same week ${newly.agree}` +
                ` (${(100 * newly.agree / Math.max(1, newly.evaluable)).toFixed(1)}%)`);
    if (peerNormalized) {
        const reading = newly.agree + newly.evaluation;
        console.log(`   same week or the peer gives our normalized text its week: ${reading}` +
                    ` (${(100 * reading / Math.max(1, newly.evaluable)).toFixed(1)}%)`);
        console.log(`   differing, but the peer gives our normalized text our week: ${newly.peerReadsOurText}`);
        for (const [kind, n] of [...newly.otherReadings].sort((a, b) => b[1] - a[1])) {
            console.log(`${String(n).padStart(9)}  ${kind}`);
        }
    }
    for (const [name, s] of newly.byShape) {
        console.log(`${String(s.total).padStart(6)}  ${name}: evaluable ${s.evaluable}, same week ${s.agree}` +
                    (peerNormalized ? `, differing in evaluation only ${s.evaluation}` : ''));
    }
    if (process.env.DISAGREE) {
        fs.writeFileSync(process.env.DISAGREE, newly.disagree.join('\n') + '\n');
    }
}
