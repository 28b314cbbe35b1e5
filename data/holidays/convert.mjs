// SPDX-License-Identifier: LGPL-2.1-or-later
// Converts the rules of the npm package date-holidays into holidays.txt (compiled into Feriale)
// and writes reference.tsv, the package's own holiday list for 2023-2027, which the tests compare
// against. Run by hand when the data is updated; see README.md.

import fs from 'node:fs'
import path from 'node:path'
import { fileURLToPath } from 'node:url'
import { createRequire } from 'node:module'

import Holidays from 'date-holidays'
import moment from 'moment-timezone'
import { CalEventFactory } from './node_modules/date-holidays-parser/src/CalEventFactory.js'
import { calendar as hebrewCalendar } from './node_modules/date-holidays-parser/src/internal/hebrew-calendar.js'
import { calendar as hijriCalendar } from './node_modules/date-holidays-parser/src/internal/hijri-calendar.js'

// The package does its date arithmetic on JavaScript's local clock; on a zone with daylight saving
// time that shifts hours around the change. Converting on UTC keeps plain calendar arithmetic.
if (new Date(2024, 0, 1).getTimezoneOffset() !== 0 || new Date(2024, 6, 1).getTimezoneOffset() !== 0) {
  console.error('run with TZ=UTC (see README.md)')
  process.exit(1)
}

const here = path.dirname(fileURLToPath(import.meta.url))
const require = createRequire(import.meta.url)
const packageVersion = require('date-holidays/package.json').version

const TABLE_FIRST = 1899 // one year either side of 1900-2200: a year's rules look at its neighbours
const TABLE_LAST = 2201
const REFERENCE_YEARS = [2023, 2024, 2025, 2026, 2027]

const WEEKDAYS = ['sunday', 'monday', 'tuesday', 'wednesday', 'thursday', 'friday', 'saturday']
const TYPE_LETTERS = { public: 'P', bank: 'B', school: 'S', optional: 'O', observance: 'V' }
const COMPUTED_FNS = new Set(['gregorian', 'julian', 'easter'])
const TABLE_FNS = new Set(['islamic', 'hebrew', 'jalaali', 'equinox', 'chinese', 'korean', 'vietnamese',
  'bengali-revised', 'tibetan', 'mongolian', 'bhutanese'])
// Calendars whose package output starts the day at 18:00 of the evening before.
const EVENING_FNS = new Set(['islamic', 'hebrew'])

const constructs = new Map()
const seen = (what) => constructs.set(what, (constructs.get(what) || 0) + 1)
const fail = (msg) => { throw new Error(msg) }

const weekdayIndex = (name) => {
  const i = WEEKDAYS.indexOf(name)
  if (i < 0) fail('unknown weekday ' + name)
  return i
}
const weekdayMask = (names) => names.reduce((m, n) => (n === 'day' ? m : m | (1 << weekdayIndex(n))), 0)
const typeLetter = (type) => TYPE_LETTERS[type || 'public'] || fail('unknown type ' + type)
const num = (v) => (v === undefined ? 0 : v)
const pad = (n, w = 2) => String(n).padStart(w, '0')
const isoDate = (d) => (d ? `${pad(d.getFullYear(), 4)}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}` : '')
const checkField = (s) => {
  if (/[\t\n\r]/.test(s)) fail('field with a tab or line break: ' + JSON.stringify(s))
  return s
}

// --- calendars past the package's own month tables ------------------------------------------
//
// The package maps Hebrew and Hijri months through tables of first days (Gregorian years 1968-2100
// and 1969-2077), so its rules give nothing after 2099 and 2076. The tables are continued here, in
// the package's own form, up to the last year converted: the Hebrew calendar with its arithmetic
// rules (which reproduce the package's table exactly, checked below), the Hijri calendar with the
// tabular (civil) month lengths from the table's last month on. The Hijri years are estimates:
// the real months follow the sighting of the moon or the Umm al-Qura calculation.

const UNIX_FIXED = 719163 // day number of 1970-01-01 counting 0001-01-01 as day 1
const fixedToGregorian = (fixed) => {
  const t = new Date((fixed - UNIX_FIXED) * 864e5)
  return [t.getUTCFullYear(), t.getUTCMonth(), t.getUTCDate()]
}
const gregorianToFixed = (year, month0, day) => Math.round(Date.UTC(year, month0, day) / 864e5) + UNIX_FIXED

// Hebrew: days from the epoch to 1 Tishri, with the postponements of the new year.
const HEBREW_EPOCH = -1373427
const hebrewElapsed = (year) => {
  const months = Math.floor((235 * year - 234) / 19)
  const parts = 12084 + 13753 * months
  const day = 29 * months + Math.floor(parts / 25920)
  return (3 * (day + 1)) % 7 < 3 ? day + 1 : day
}
const hebrewNewYear = (year) => {
  const [before, now, after] = [hebrewElapsed(year - 1), hebrewElapsed(year), hebrewElapsed(year + 1)]
  const delay = after - now === 356 ? 2 : now - before === 382 ? 1 : 0
  return HEBREW_EPOCH + now + delay
}
// The first days of the months of a Hebrew year (Tishri to Elul) as [package month index, fixed day].
// The package counts from Nisan (0) and has Adar I at 11 and Adar II at 12; a common year's Adar is both.
function hebrewMonths(year) {
  const length = hebrewNewYear(year + 1) - hebrewNewYear(year)
  const leap = (7 * year + 1) % 19 < 7
  const months = [[6, 30], [7, length % 10 === 5 ? 30 : 29], [8, length % 10 === 3 ? 29 : 30], [9, 29], [10, 30]]
  if (leap) months.push([11, 30], [12, 29])
  else months.push([11, 0], [12, 29])
  months.push([0, 30], [1, 29], [2, 30], [3, 29], [4, 30], [5, 29])
  const out = []
  let day = hebrewNewYear(year)
  for (const [index, days] of months) {
    out.push([index, day])
    day += days
  }
  return out
}

// Hijri: the tabular calendar (30-year cycle, 11 leap years, epoch 16 July 622 Julian).
const HIJRI_EPOCH = 227015
const hijriMonthStart = (year, month) => HIJRI_EPOCH + 29 * (month - 1) + Math.floor((6 * month - 1) / 11)
  + (year - 1) * 354 + Math.floor((3 + 11 * year) / 30)

// The table's entries as "gregorianYear|index|fixed day|year offset".
function tableEntries(calendar) {
  const entries = new Set()
  for (const [key, row] of Object.entries(calendar)) {
    if (!/^\d+$/.test(key)) continue
    row.forEach((firstDays, index) => {
      for (let i = 0; firstDays && i < firstDays.length; i += 3) {
        entries.add(`${index}|${gregorianToFixed(+key, firstDays[i], firstDays[i + 1])}|${firstDays[i + 2]}`)
      }
    })
  }
  return entries
}
// The year offset and month index of the table's last month start.
function lastMonth(calendar) {
  let last = null
  for (const entry of tableEntries(calendar)) {
    const [index, fixed, offset] = entry.split('|').map(Number)
    if (!last || fixed > last.fixed) last = { index, fixed, offset }
  }
  return last
}
function addMonth(calendar, months, index, fixed, offset) {
  const [year, month0, day] = fixedToGregorian(fixed)
  const row = calendar[year] || (calendar[year] = new Array(months).fill(null))
  row[index] = (row[index] || []).concat([month0, day, offset])
}
const lastTableYear = TABLE_LAST + 1 // a year's rules look at its neighbours

function extendHebrew() {
  const calendar = hebrewCalendar
  const last = lastMonth(calendar)
  // The arithmetic must give every month the package has, or the continuation would not fit it.
  const computed = new Set()
  for (let year = calendar.year - 1; year <= calendar.year + last.offset; year++) {
    for (const [index, fixed] of hebrewMonths(year)) computed.add(`${index}|${fixed}|${year - calendar.year}`)
  }
  for (const entry of tableEntries(calendar)) {
    if (!computed.has(entry)) fail('Hebrew arithmetic differs from the package table at ' + entry)
  }
  let added = 0
  for (let year = calendar.year + last.offset; ; year++) {
    const months = hebrewMonths(year).filter(([, fixed]) => fixed > last.fixed)
    if (months.length && fixedToGregorian(months[0][1])[0] > lastTableYear) break
    for (const [index, fixed] of months) {
      addMonth(calendar, calendar.months, index, fixed, year - calendar.year)
      added++
    }
  }
  return added
}

function extendHijri() {
  const calendar = hijriCalendar
  const last = lastMonth(calendar)
  let year = calendar.year + last.offset
  let month = last.index + 1
  const shift = last.fixed - hijriMonthStart(year, month)
  let added = 0
  for (;;) {
    if (++month > 12) {
      month = 1
      year++
    }
    const fixed = hijriMonthStart(year, month) + shift
    if (fixedToGregorian(fixed)[0] > lastTableYear) break
    addMonth(calendar, 12, month - 1, fixed, year - calendar.year)
    added++
  }
  return added
}

const hebrewAdded = extendHebrew()
const hijriAdded = extendHijri()

// --- calendar tables -------------------------------------------------------------------------

const tables = new Map() // key -> { id, line }

function tableFor(token) {
  const { fn, ...rest } = token
  const key = fn + ' ' + JSON.stringify(rest)
  let table = tables.get(key)
  if (table) return table.id
  const years = []
  for (let y = TABLE_FIRST; y <= TABLE_LAST; y++) {
    const ev = new CalEventFactory({ ...token }).inYear(y)
    const jan1 = Date.UTC(y, 0, 1)
    years.push(ev.dates.map((d) => {
      if (d.hour || d.minute || d.second || d.duration !== 24) fail('table date with a time: ' + key)
      return Math.round((Date.UTC(d.year, d.month - 1, d.day) - jan1) / 864e5)
    }).join('+'))
  }
  const id = tables.size
  table = { id, line: ['T', id, fn, EVENING_FNS.has(fn) ? 1 : 0, TABLE_FIRST, years.join(',')].join('\t') }
  tables.set(key, table)
  return id
}

// --- rule tokens -----------------------------------------------------------------------------

function encodeToken(t) {
  if (t.fn) {
    seen('date: ' + t.fn)
    if (t.fn === 'gregorian') return `g${num(t.year)}-${t.month}-${t.day}`
    if (t.fn === 'julian') return `j${num(t.year)}-${t.month}-${t.day}`
    if (t.fn === 'easter') {
      if (t.type !== 'easter' && t.type !== 'orthodox') fail('unknown easter ' + t.type)
      return (t.type === 'easter' ? 'e' : 'o') + num(t.offset)
    }
    if (TABLE_FNS.has(t.fn)) return 't' + tableFor(t)
    fail('unknown date function ' + t.fn)
  }
  if (t.modifier) {
    seen('modifier: ' + t.modifier)
    return 'm' + (t.modifier === 'substitutes' ? 's' : t.modifier === 'and' ? 'a' : 'n')
  }
  seen('rule: ' + t.rule)
  switch (t.rule) {
    case 'dateIfThen': {
      let s = `i${weekdayMask(t.if)}:`
      if (t.then) {
        if (t.direction !== 'next' && t.direction !== 'previous') fail('unknown if-then direction ' + t.direction)
        s += (t.direction === 'previous' ? 'p' : 'n') + weekdayIndex(t.then)
      } else {
        s += '-'
      }
      for (const r of t.rules || []) {
        if (r.rule === 'time') s += `:h${r.hour}.${r.minute}`
        else if (r.rule === 'duration') s += `:p${Math.round(r.duration * 60)}`
        else fail('unknown if-then part ' + r.rule)
      }
      return s
    }
    case 'dateDir': {
      const dir = { before: 'b', after: 'a', next: 'n', previous: 'p' }[t.direction] || fail('direction ' + t.direction)
      return `d${t.count}:${t.weekday === 'day' ? 7 : weekdayIndex(t.weekday)}:${dir}`
    }
    case 'weekday':
      return `w${t.not ? 1 : 0}:${weekdayMask(t.if)}`
    case 'year':
      if (t.cardinality) {
        const c = { even: 'e', odd: 'o', leap: 'l', 'non-leap': 'n' }[t.cardinality] || fail('cardinality ' + t.cardinality)
        return 'y' + c
      }
      if (t.every === undefined || t.since === undefined) fail('year rule without cardinality')
      return `y${t.every}:${t.since}`
    case 'time':
      return `h${t.hour}.${t.minute}`
    case 'duration':
      return `p${Math.round(t.duration * 60)}`
    case 'ruleIfHoliday': {
      // A missing direction behaves as "after" in the package's weekday move.
      const dir = { before: 'b', after: 'a', next: 'n', previous: 'p', in: 'a' }[t.direction || 'after'] || fail('direction ' + t.direction)
      const wd = t.weekday === undefined || t.weekday === 'day' ? 7 : weekdayIndex(t.weekday)
      return `f${typeLetter(t.type)}:${t.count}:${wd}:${dir}:${weekdayMask(t.omit)}`
    }
    case 'bridge':
      return 'b' + typeLetter(t.type)
    case 'activeFrom':
      return `a${t.year}-${t.month}-${t.day}`
    case 'activeTo':
      return `z${t.year}-${t.month}-${t.day}`
  }
  fail('unknown rule part ' + JSON.stringify(t))
}

// --- regions ---------------------------------------------------------------------------------

const translate = (names, langs) => {
  if (typeof names === 'string') return names
  for (const l of langs) if (names && names[l]) return names[l]
  return ''
}

const all = new Holidays()
const regionKeys = []
for (const country of Object.keys(all.getCountries())) {
  regionKeys.push([country])
  for (const state of Object.keys(all.getStates(country) || {})) {
    regionKeys.push([country, state])
    for (const region of Object.keys(all.getRegions(country, state) || {})) regionKeys.push([country, state, region])
  }
}

const rules = new Map() // line without id -> id
const regionLines = []
const reference = []
const counts = { countries: 0, subdivisions: 0, third: 0 }

for (const key of regionKeys) {
  const code = key.join('-').toUpperCase()
  if (!/^[A-Z]{2}(-[A-Z0-9]{1,12}){0,2}$/.test(code)) fail('unexpected region code ' + code)
  counts[['countries', 'subdivisions', 'third'][key.length - 1]]++
  const hd = new Holidays(...key)
  const langs = hd.getLanguages()
  const substitute = translate(hd.__data.getSubstitueNames(), langs)
  const ids = []
  for (const [ruleStr, o] of Object.entries(hd.holidays)) {
    if (!o) continue
    if (!o.fn) fail(`${code}: the package could not parse "${ruleStr}"`)
    const name = checkField(translate(o.name, langs))
    if (!name) fail(`${code}: no name for "${ruleStr}"`)
    if (o.active) seen('option: active')
    if (o.disable) seen('option: disable')
    if (o.enable) seen('option: enable')
    if (o.substitute) seen('option: substitute')
    const active = (o.active || []).map((a) => isoDate(a.from) + '/' + isoDate(a.to)).join(',')
    const fields = [
      typeLetter(o.type),
      /substitutes|and if /.test(ruleStr) ? 1 : 0,
      ruleStr.length,
      o.fn.rules.map(encodeToken).join(' '),
      name,
      // The package marks substitute days only on names it translates itself, not on plain strings.
      o.substitute && typeof o.name === 'object' ? checkField(`${name} (${substitute})`) : '',
      active,
      checkField((o.disable || []).join(',')),
      checkField((o.enable || []).join(',')),
    ]
    const line = fields.join('\t')
    let id = rules.get(line)
    if (id === undefined) {
      id = rules.size
      rules.set(line, id)
    }
    ids.push(id)
  }
  regionLines.push(['Z', code, ids.join(',')].join('\t'))

  // Without a time zone the package lists wall-clock dates, as Feriale does; in a zone, a holiday
  // ending at a daylight-saving gap at midnight would seem to run into the next day.
  hd.setTimezone(undefined)
  reference.push('@' + code)
  for (const year of REFERENCE_YEARS) {
    for (const h of hd.getHolidays(year)) {
      const start = h.date.slice(0, 16)
      const startDate = start.slice(0, 10)
      const end = moment.utc(h.end)
      let endDate = end.format('HH:mm:ss') === '00:00:00'
        ? end.clone().subtract(1, 'day').format('YYYY-MM-DD')
        : end.format('YYYY-MM-DD')
      if (endDate < startDate) endDate = startDate
      const time = start.slice(11)
      reference.push([
        time === '00:00' ? startDate : start,
        endDate === startDate ? '' : endDate,
        typeLetter(h.type),
        checkField(h.name),
      ].join('\t'))
    }
  }
}

const header = [
  `# Feriale holiday data, converted by convert.mjs from date-holidays ${packageVersion}.`,
  '# Data licence: CC BY-SA 4.0 (see LICENSES/CC-BY-SA-4.0.txt and data/holidays/README.md).',
  '# Format: data/holidays/README.md.',
  `V\t1\tdate-holidays ${packageVersion}`,
]
const out = [
  ...header,
  ...[...tables.values()].map((t) => t.line),
  ...[...rules.entries()].map(([line, id]) => `R\t${id}\t${line}`),
  ...regionLines,
].join('\n') + '\n'
fs.writeFileSync(path.join(here, 'holidays.txt'), out)
fs.writeFileSync(path.join(here, 'reference.tsv'), [
  `# The holidays date-holidays ${packageVersion} lists for every region, ${REFERENCE_YEARS[0]}-${REFERENCE_YEARS.at(-1)}.`,
  '# Data licence: CC BY-SA 4.0. Per region "@CODE", then: start[ HH:MM]<TAB>end if later<TAB>type<TAB>name',
  ...reference,
].join('\n') + '\n')

console.log(`date-holidays ${packageVersion}: ${counts.countries} countries, ${counts.subdivisions} subdivisions, `
  + `${counts.third} third-level regions; ${rules.size} distinct rules, ${tables.size} calendar tables`)
console.log(`months added past the package's tables: Hebrew ${hebrewAdded} (arithmetic), Hijri ${hijriAdded} (tabular estimate)`)
console.log('constructs found:')
for (const [what, n] of [...constructs.entries()].sort()) console.log(`  ${what}: ${n}`)
