// SPDX-License-Identifier: LGPL-2.1-or-later
#include "evaluation_p.h"
#include "logging_p.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <type_traits>
#include <vector>

using namespace Vantor;

namespace {

/// No such time: later than every time, unlike OpenTime.
constexpr WallTime Never = std::numeric_limits<int64_t>::max();
/// How far ahead evaluation looks for what ends a stretch; past it the stretch has an open end.
constexpr int64_t Horizon = 4 * 366 * SecondsPerDay;
/// The longest guess for a stretch after an open end time.
constexpr int64_t LongestGuess = 4 * 3600;
/// The most days before its own that a span written on a day can still reach into.
constexpr int MaximumReach = 7;

/// Ends compared so that an open end is later than every time.
WallTime earlierEnd(WallTime a, WallTime b)
{
    if (a == OpenTime) {
        return b;
    }
    if (b == OpenTime) {
        return a;
    }
    return std::min(a, b);
}

WallTime laterEnd(WallTime a, WallTime b)
{
    if (a == OpenTime || b == OpenTime) {
        return OpenTime;
    }
    return std::max(a, b);
}

WallTime midnight(const QDate &date)
{
    return wallTime(date);
}

void reportRecursionLimit(EvaluationContext &context)
{
    if (!context.limitReported) {
        context.limitReported = true;
        qCWarning(Log) << "Recursion limited reached!";
    }
}

/// Closed rules close what the other rules give, whatever their place in the list; a closed fallback only fills.
bool isClosedRule(const Rule &rule)
{
    return rule.effectiveState() == Interval::Closed && rule.ruleType != Rule::FallbackRule;
}

/// A normal rule that is not closed takes over every day on which its date selectors hold.
bool takesOverDays(const Rule &rule)
{
    return rule.ruleType == Rule::NormalRule && rule.effectiveState() != Interval::Closed;
}

bool hasHoliday(const WeekdayRange *range)
{
    for (; range; range = range->next.get()) {
        if (range->holiday != WeekdayRange::NoHoliday || hasHoliday(range->lhsAndSelector.get()) || hasHoliday(range->rhsAndSelector.get())) {
            return true;
        }
    }
    return false;
}

/// Whether every span of the rule carries the rule's comment: a holiday without one gives its name.
bool keepsComment(const Rule &rule)
{
    return !rule.comment.isEmpty() || !hasHoliday(rule.weekdaySelector.get());
}

/// How many whole days before (negative) or after the day it is written for a sun event plus its
/// offset may fall on the wall clock: the day's solar noon lies on that day, but as far from its
/// midnights as the place is from the zone's meridian, and a rising event comes up to half a day
/// before noon, a setting one up to half a day after it.
int sunEventDays(const Time &time, bool earliest)
{
    constexpr int64_t HalfDay = 12 * 60;
    constexpr int64_t Day = 24 * 60;
    const int64_t offset = int64_t(time.hour) * 60 + time.minute;
    const bool rising = time.event == Time::Dawn || time.event == Time::Sunrise;
    if (earliest) {
        const int64_t before = (rising ? HalfDay : 0) - offset;
        return before > 0 ? -int((before + Day - 1) / Day) : 0;
    }
    const int64_t after = (rising ? 0 : HalfDay) + offset;
    return after > 0 ? int((after + Day - 1) / Day) : 0;
}

/// How many days back a span of the rule that reaches the asked time may have been written. Whole
/// days look at the day before too, to see whether they began earlier. @p lead is how many days
/// before the day it is written for a span may begin: a rising sun event far from the zone's meridian
/// ("sunrise-12:00" at Zürich on Apia's clock), or one less a few hours ("(sunset-11:00)-12:00"), can
/// fall on the evening before. @p lag is how many days after it a span may begin: a setting one far
/// from the meridian ("dusk+" at Zürich on Lord Howe's clock) can fall on the next morning.
int reachDays(const Rule &rule, int *lead, int *lag)
{
    *lead = 0;
    *lag = 0;
    if (!rule.timeSelector) {
        return 1;
    }
    int days = 0;
    for (const Timespan *span = rule.timeSelector.get(); span; span = span->next.get()) {
        const Time end = span->adjustedEnd();
        // An offset from a sun event may carry the end past the day as well.
        const int sun = end.event == Time::NoEvent ? 0 : std::max(1 + std::max(0, end.hour) / 24, sunEventDays(end, false));
        days = std::max(days, writtenDays(*span) + sun);
        const Time &begin = span->begin;
        if (begin.event != Time::NoEvent) {
            *lead = std::max(*lead, std::min(-sunEventDays(begin, true), MaximumReach));
            *lag = std::max(*lag, std::min(sunEventDays(begin, false), MaximumReach));
        }
    }
    return std::min(days, MaximumReach);
}

/// The spans of a rule with times written for @p date, in the state and comment of its date run. An
/// open end time adds a mark at that time, which becomes the estimated stretch after it. @p times
/// holds spanTimes() of each written span, in their order.
void placeDay(const Rule &rule, const SpanTimes *times, const Span &run, const QDate &date, EvaluationContext &context, std::vector<Span> &out)
{
    for (const Timespan *written = rule.timeSelector.get(); written; written = written->next.get(), ++times) {
        WallTime b = OpenTime;
        WallTime e = OpenTime;
        if (!placeSpan(*written, *times, date, context, &b, &e)) {
            continue;
        }
        Span span = run;
        span.openEndTime = false;
        if (b < e) {
            span.begin = b;
            span.end = e;
            out.push_back(span);
        }
        if (written->openEnd) {
            span.begin = span.end = std::max(b, e);
            span.openEndTime = true;
            out.push_back(std::move(span));
        }
    }
}

bool tellsSame(const Span &a, const Span &b)
{
    return a.state == b.state && a.comment == b.comment;
}

/// Whether two date runs of a rule, found on different days, are one run: a chain of day selectors
/// can give runs that begin on the same day and tell apart ("Mo-We,PH": Whit Monday's name, then Tuesday's none).
bool sameRun(const Span &a, const Span &b)
{
    return a.begin == b.begin && tellsSame(a, b);
}

bool isMark(const Span &span)
{
    return span.openEndTime && span.begin == span.end;
}

/// Whether @p a opens before @p b: at the same time a span before the mark of an open end time, which
/// may leave nothing of itself there while the span opens.
bool opensBefore(const Span &a, const Span &b)
{
    if (a.begin != b.begin || isMark(a) == isMark(b)) {
        return a < b;
    }
    return isMark(b);
}

/// The day whose stretch the mark of an open end time at @p at opens: the day it was written for when
/// it lies at that day's first midnight ("00:00+", "sunrise+" while the sun stays up), else the day it ends.
QDate markDay(WallTime at, const QDate &written)
{
    return at == wallTime(written) ? written : wallDate(at - 1);
}

struct Piece {
    Span span;
    int rule = 0;
    int layer = 0;
    /// For the mark of an open end time: the piece it follows, if any.
    int knownPart = -1;
    /// For whole days: where the run of days they came from begins; runs are not joined.
    WallTime run = OpenTime;
    /// For whole days that began before t's day: where they are said to begin. Before it, evaluation
    /// does not know what else held.
    WallTime shownFrom = OpenTime;
    /// For whole days whose begin lies further back than the days looked at: `span.begin` is their run's.
    bool beganBefore = false;
    /// For the mark of an open end time: the Julian day its span was written for.
    int64_t written = 0;
};

/*
    The collected pieces of a day in the orders the questions about one t ask them in, so that a
    reused day answers them by binary search instead of a scan of every piece: the winner (the
    least piece of the least layer that holds t), the pieces that ended between a begin and t,
    and the next begin after t. Built once per collected day, for days of many pieces only; the
    answers are those of the scans, ties included.
*/
struct PieceIndex {
    /// Piece numbers by layer, begin, end and number; the pieces of layer l are [layerStart[l], layerStart[l + 1]).
    std::vector<int> order;
    std::vector<std::size_t> layerStart;
    std::vector<WallTime> begins;
    /// The latest reach in `order` up to each position, within its layer: past the end, or past a mark's time.
    std::vector<WallTime> reachMax;
    /// Piece numbers with a known end, by end.
    std::vector<int> byEnd;
    std::vector<WallTime> ends;
    /// Piece numbers of whole days whose begin precedes() may trace.
    std::vector<int> traceable;
    std::size_t pieces = 0;

    static WallTime reach(const Span &span)
    {
        if (span.openEndTime && span.begin != OpenTime && span.begin == span.end) {
            return span.begin + 1;
        }
        return span.end == OpenTime ? std::numeric_limits<int64_t>::max() : span.end;
    }

    void build(const std::vector<Piece> &all, int layerCount)
    {
        pieces = all.size();
        order.resize(pieces);
        for (std::size_t k = 0; k < pieces; ++k) {
            order[k] = int(k);
        }
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const Piece &x = all[std::size_t(a)];
            const Piece &y = all[std::size_t(b)];
            if (x.layer != y.layer) {
                return x.layer < y.layer;
            }
            if (x.span < y.span || y.span < x.span) {
                return x.span < y.span;
            }
            return a < b;
        });
        layerStart.assign(std::size_t(layerCount) + 1, pieces);
        begins.resize(pieces);
        reachMax.resize(pieces);
        for (std::size_t k = pieces; k-- > 0;) {
            layerStart[std::size_t(all[std::size_t(order[k])].layer)] = k;
        }
        for (std::size_t l = std::size_t(layerCount); l-- > 0;) {
            layerStart[l] = std::min(layerStart[l], layerStart[l + 1]);
        }
        for (std::size_t k = 0; k < pieces; ++k) {
            const Span &span = all[std::size_t(order[k])].span;
            begins[k] = span.begin;
            const bool first = k == 0 || all[std::size_t(order[k - 1])].layer != all[std::size_t(order[k])].layer;
            reachMax[k] = first ? reach(span) : std::max(reachMax[k - 1], reach(span));
        }
        byEnd.clear();
        for (std::size_t k = 0; k < pieces; ++k) {
            if (all[k].span.end != OpenTime) {
                byEnd.push_back(int(k));
            }
        }
        std::sort(byEnd.begin(), byEnd.end(), [&](int a, int b) { return all[std::size_t(a)].span.end < all[std::size_t(b)].span.end; });
        ends.resize(byEnd.size());
        for (std::size_t k = 0; k < byEnd.size(); ++k) {
            ends[k] = all[std::size_t(byEnd[k])].span.end;
        }
        traceable.clear();
        for (std::size_t k = 0; k < pieces; ++k) {
            if (all[k].beganBefore) {
                traceable.push_back(int(k));
            }
        }
    }

    /// The number of the winning piece at @p t among the indexed ones, or -1.
    int winner(WallTime t) const
    {
        for (std::size_t l = 0; l + 1 < layerStart.size(); ++l) {
            const auto first = begins.begin() + std::ptrdiff_t(layerStart[l]);
            const auto last = std::upper_bound(first, begins.begin() + std::ptrdiff_t(layerStart[l + 1]), t);
            const auto from = reachMax.begin() + (first - begins.begin());
            const auto found = std::upper_bound(from, from + (last - first), t);
            if (found != from + (last - first)) {
                return order[std::size_t(found - reachMax.begin())];
            }
        }
        return -1;
    }

    /// The numbers of the indexed pieces with an end in (@p after, @p upTo] that @p keep takes, in any order.
    template<typename Keep>
    void endingIn(WallTime after, WallTime upTo, Keep &&keep, std::vector<int> &out) const
    {
        const auto first = std::upper_bound(ends.begin(), ends.end(), after);
        const auto last = std::upper_bound(first, ends.end(), upTo);
        for (auto it = first; it != last; ++it) {
            const int number = byEnd[std::size_t(it - ends.begin())];
            if (keep(number)) {
                out.push_back(number);
            }
        }
    }

    /// The first begin after @p t of the indexed pieces of the layers before @p layerLimit; Never if none.
    WallTime nextBegin(WallTime t, int layerLimit) const
    {
        WallTime next = std::numeric_limits<int64_t>::max();
        for (std::size_t l = 0; l + 1 < layerStart.size() && l < std::size_t(layerLimit); ++l) {
            const auto last = begins.begin() + std::ptrdiff_t(layerStart[l + 1]);
            const auto found = std::upper_bound(begins.begin() + std::ptrdiff_t(layerStart[l]), last, t);
            if (found != last) {
                next = std::min(next, *found);
            }
        }
        return next;
    }
};

/*
    The closed pieces of a collected day, cut at every begin and end into stretches over which the
    pieces holding a moment stay the same, with what closedAtT() asks about a moment worked out once
    per stretch: the leading piece (the first in rule order that holds it), the least begin and the
    latest end of the pieces holding it, and how far the neighbouring stretches led with the same
    comment reach. A walk through a day of thousands of closed spans then costs a binary search per
    question instead of scans that step from boundary to boundary. The answers are those of the scans.
*/
struct ClosedIndex {
    /// The finite begins and ends, sorted and distinct; stretch s is [bounds[s - 1], bounds[s]), open at both far ends.
    std::vector<WallTime> bounds;
    /// Per stretch: the number of the leading piece, or -1 where none holds it.
    std::vector<int> lead;
    std::vector<WallTime> lowest;
    std::vector<WallTime> highest;
    /// Per stretch with a lead: the first and last stretch of the unbroken run led with its comment.
    std::vector<int> runFirst;
    std::vector<int> runLast;
    /// The finite begins of all pieces and of those with a comment, and the finite ends, each sorted.
    std::vector<WallTime> begins;
    std::vector<WallTime> commentedBegins;
    std::vector<WallTime> ends;
    /// Per piece, the stretches [first, last) it holds; per stretch, the furthest last of the pieces that begin there.
    std::vector<std::pair<int, int>> held;
    std::vector<int> furthest;
    std::vector<int> free;
    std::vector<std::size_t> runs;
    std::vector<WallTime> merged;

    int stretch(WallTime at) const { return int(std::upper_bound(bounds.begin(), bounds.end(), at) - bounds.begin()); }
    int stretchCount() const { return int(bounds.size()) + 1; }

    /// Sorts @p times, which come in few ascending runs (a rule's spans of a day), by merging the runs.
    void sortRuns(std::vector<WallTime> &times)
    {
        runs.assign(1, 0);
        for (std::size_t k = 1; k < times.size(); ++k) {
            if (times[k] < times[k - 1]) {
                runs.push_back(k);
            }
        }
        runs.push_back(times.size());
        if (runs.size() > 64) {
            std::sort(times.begin(), times.end());
            return;
        }
        while (runs.size() > 2) {
            merged.resize(times.size());
            std::size_t kept = 0;
            for (std::size_t k = 0; k + 1 < runs.size(); k += 2) {
                const auto from = times.begin() + std::ptrdiff_t(runs[k]);
                const auto middle = times.begin() + std::ptrdiff_t(runs[k + 1]);
                const auto to = k + 2 < runs.size() ? times.begin() + std::ptrdiff_t(runs[k + 2]) : middle;
                std::merge(from, middle, middle, to, merged.begin() + std::ptrdiff_t(runs[k]));
                runs[kept++] = runs[k];
            }
            runs[kept++] = times.size();
            runs.resize(kept);
            times.swap(merged);
        }
    }

    void build(const std::vector<Piece> &closed)
    {
        bounds.clear();
        begins.clear();
        commentedBegins.clear();
        ends.clear();
        for (const Piece &piece : closed) {
            if (piece.span.begin != OpenTime) {
                begins.push_back(piece.span.begin);
                if (!piece.span.comment.isEmpty()) {
                    commentedBegins.push_back(piece.span.begin);
                }
            }
            if (piece.span.end != OpenTime) {
                ends.push_back(piece.span.end);
            }
        }
        for (std::vector<WallTime> *sorted : {&begins, &commentedBegins, &ends}) {
            sortRuns(*sorted);
        }
        bounds.resize(begins.size() + ends.size());
        std::merge(begins.begin(), begins.end(), ends.begin(), ends.end(), bounds.begin());
        bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
        const int count = stretchCount();
        // The stretch that begins at a begin or end. A rule's pieces of a day come mostly in order,
        // one day's after the other's or the days' in turn, so each side is looked for first next to
        // where one of the two sides before it was.
        struct Hints {
            std::size_t at[2] = {0, 0};
            int recent = 0;
        };
        const auto at = [&](WallTime side, Hints &hints) {
            for (int h : {hints.recent, 1 - hints.recent}) {
                const std::size_t from = hints.at[h];
                for (std::size_t k = from; k < std::min(from + 3, bounds.size()); ++k) {
                    if (bounds[k] == side) {
                        hints.at[h] = k;
                        hints.recent = h;
                        return int(k) + 1;
                    }
                }
            }
            hints.recent = 1 - hints.recent;
            hints.at[hints.recent] = std::size_t(std::lower_bound(bounds.begin(), bounds.end(), side) - bounds.begin());
            return int(hints.at[hints.recent]) + 1;
        };
        Hints beginHint;
        Hints endHint;
        held.clear();
        furthest.assign(std::size_t(count), 0);
        for (const Piece &piece : closed) {
            const int first = piece.span.begin == OpenTime ? 0 : at(piece.span.begin, beginHint);
            const int last = piece.span.end == OpenTime ? count : at(piece.span.end, endHint);
            held.emplace_back(first, last);
            if (first < last) {
                furthest[std::size_t(first)] = std::max(furthest[std::size_t(first)], last);
            }
        }
        // The first piece in rule order that holds a stretch leads it: each piece in turn takes the
        // stretches it holds that none before it took, found by skipping taken ones, with paths halved.
        lead.assign(std::size_t(count), -1);
        free.resize(std::size_t(count) + 1);
        for (std::size_t s = 0; s < free.size(); ++s) {
            free[s] = int(s);
        }
        const auto untaken = [&](int s) {
            while (free[std::size_t(s)] != s) {
                free[std::size_t(s)] = free[std::size_t(free[std::size_t(s)])];
                s = free[std::size_t(s)];
            }
            return s;
        };
        for (std::size_t number = 0; number < held.size(); ++number) {
            const auto [first, last] = held[number];
            for (int s = untaken(first); s < last; s = untaken(s)) {
                lead[std::size_t(s)] = int(number);
                free[std::size_t(s)] = s + 1;
            }
        }
        // The pieces holding stretch s are those that begin at or before it and reach past it. The
        // earliest begin among them never moves back as s grows; the furthest reach is the running maximum.
        lowest.assign(std::size_t(count), OpenTime);
        highest.assign(std::size_t(count), OpenTime);
        int earliest = 0;
        int reach = 0;
        for (int s = 0; s < count; ++s) {
            while (earliest <= s && furthest[std::size_t(earliest)] <= s) {
                ++earliest;
            }
            reach = std::max(reach, furthest[std::size_t(s)]);
            if (earliest <= s) {
                lowest[std::size_t(s)] = earliest == 0 ? OpenTime : bounds[std::size_t(earliest) - 1];
                highest[std::size_t(s)] = reach == count ? OpenTime : bounds[std::size_t(reach) - 1];
            }
        }
        runFirst.assign(std::size_t(count), -1);
        runLast.assign(std::size_t(count), -1);
        const auto sameRun = [&](std::size_t s, std::size_t t) {
            return lead[s] >= 0 && lead[t] >= 0 && closed[std::size_t(lead[s])].span.comment == closed[std::size_t(lead[t])].span.comment;
        };
        for (std::size_t s = 0; s < std::size_t(count); ++s) {
            if (lead[s] >= 0) {
                runFirst[s] = s > 0 && sameRun(s - 1, s) ? runFirst[s - 1] : int(s);
            }
        }
        for (std::size_t s = std::size_t(count); s-- > 0;) {
            if (lead[s] >= 0) {
                runLast[s] = s + 1 < std::size_t(count) && sameRun(s, s + 1) ? runLast[s + 1] : int(s);
            }
        }
    }

    /// The first of the sorted @p times after @p t; Never if none.
    static WallTime after(const std::vector<WallTime> &times, WallTime t)
    {
        const auto found = std::upper_bound(times.begin(), times.end(), t);
        return found == times.end() ? Never : *found;
    }
};

/// The last date run found for a rule and where it was looked for from.
struct RunCache {
    WallTime from = Never;
    Span run;
};

/// Days, [from, to) as Julian days, whose spans a search for a rule's next span passes over.
struct SkippedDays {
    static constexpr int64_t Unbounded = std::numeric_limits<int32_t>::max();
    int64_t from = 0;
    int64_t to = 0;
    bool has(int64_t day) const { return from <= day && day < to; }
};

/// A rule's next span in nextOpening(), which goes through them earliest first.
struct Opening {
    WallTime begin;
    int rule;
    QDate day;
    bool mark;
    /// The days the search that found it passed over, as the rule does not apply on them.
    SkippedDays skipped;
    /// Where that search began.
    WallTime searchedFrom;
    bool operator<(const Opening &other) const
    {
        // The earliest first; at the same time the later rule, which is the likelier owner.
        return begin != other.begin ? begin > other.begin : rule < other.rule;
    }
};

/*
    The working storage of a combination, kept per thread so that its buffers are allocated once.
    What collect() and estimateOpenEnds() find depends on the value and t's day only, not on t: a
    walk through a week asks for the same day many times, and a value of thousands of spans or
    rules would place all of them again each time. So a workspace keeps that state under the
    value's serial and the day, and the next combination for them starts from it. Later steps may add the day before's spans and widen reaches; release() takes
    those back, so a reused state is exactly the state right after collection. A state that met
    the recursion limit is not kept: the next call must report it again.
*/
struct Workspace {
    bool busy = false;
    /// What the buffers hold: nothing, or the collected state of `serial` on `julianDay`.
    bool collected = false;
    uint64_t serial = 0;
    int64_t julianDay = 0;
    /// The system zone sun events were placed in, if any were.
    std::optional<QTimeZone> zone;
    std::size_t collectedPieces = 0;
    /// Set for collected days of many pieces.
    bool indexed = false;
    PieceIndex index;
    /// Set for collected days of many closed pieces.
    bool closedIndexed = false;
    ClosedIndex closedIndex;
    std::vector<int> candidates;
    /// Rules whose reach collectDayBefore() raised from 0 to 1 in this call.
    std::vector<int> widened;
    /// Collected pieces whose begin traceBegin() moved in this call, with the begin they had.
    std::vector<std::pair<int, WallTime>> traced;
    unsigned lastUse = 0;
    std::vector<WallTime> takeover;
    std::vector<WallTime> heldUntil;
    std::vector<Piece> pieces;
    std::vector<Piece> closed;
    std::vector<Span> scratch;
    /// nextOpening()'s heap, and per rule the begin of its first span there that did not apply.
    std::vector<Opening> openings;
    std::vector<WallTime> firstMisses;

    bool holds(uint64_t wantedSerial, int64_t day, EvaluationContext &context) const
    {
        return collected && wantedSerial != 0 && serial == wantedSerial && julianDay == day && (!zone || context.timeZone() == *zone);
    }

    void clear()
    {
        collected = false;
        indexed = false;
        closedIndexed = false;
        zone.reset();
        widened.clear();
        traced.clear();
        heldUntil.clear();
        takeover.clear();
        pieces.clear();
        closed.clear();
        scratch.clear();
        // The buffers of a huge rule list are not kept once the workspace serves another day or value.
        constexpr std::size_t Kept = 4096;
        if (pieces.capacity() > Kept || scratch.capacity() > Kept || closed.capacity() > Kept) {
            Workspace empty;
            empty.busy = busy;
            empty.lastUse = lastUse;
            std::swap(*this, empty);
        }
    }

    /// Done with; a collected state is kept as it was right after collection.
    void release(EvaluationContext &context, std::vector<int> &reach)
    {
        busy = false;
        for (int i : widened) {
            reach[std::size_t(i)] = 0;
        }
        widened.clear();
        if (collected && serial != 0 && !context.limitReported) {
            pieces.resize(collectedPieces);
            for (const auto &[number, begin] : traced) {
                pieces[std::size_t(number)].span.begin = begin;
                pieces[std::size_t(number)].beganBefore = true;
            }
            traced.clear();
            // What traceBegin() looked up is redone per call: the zone check above covers only what collection used.
            heldUntil.clear();
            return;
        }
        clear();
    }
};

/*
    What the rules alone decide, for every day of a value: layers, reaches, the rules that close
    whole days, each rule's last date run, which holds for any later point too and so serves the
    next days of a walk, and which rule owns a day and whether it is closed as a whole. Kept per
    thread under the value's serial; a call that met the recursion limit keeps nothing, as a run
    it cut short must be looked for again.
*/
struct RuleState {
    /// owner() and closedAsWhole() of a day, as far as they were asked.
    struct DayFacts {
        int64_t julianDay = std::numeric_limits<int64_t>::min();
        int owner = -1;
        bool ownerKnown = false;
        bool closedKnown = false;
        bool closed = false;
    };
    static constexpr std::size_t DaySlots = 32;

    bool ready = false;
    int busy = 0;
    uint64_t serial = 0;
    int layerCount = 1;
    bool hasClosedRules = false;
    bool alone = false;
    std::vector<int> layer;
    std::vector<int> wholeDayClosers;
    /// The normal rules that take over their days, in their order.
    std::vector<int> owning;
    std::vector<RunCache> runs;
    std::vector<int> reach;
    std::vector<int> lead;
    std::vector<int> lag;
    /// Rules whose weekdays alone say where they hold, each of them taken over or closed as a whole on
    /// every week by such rules: they never apply.
    std::vector<char> neverApplies;
    /// spanTimes() of every rule's written spans, rule after rule; rule i's begin at spansFrom[i].
    std::vector<SpanTimes> spans;
    std::vector<std::size_t> spansFrom;
    DayFacts days[DaySlots];

    DayFacts &facts(int64_t julianDay)
    {
        DayFacts &slot = days[uint64_t(julianDay) % DaySlots];
        if (slot.julianDay != julianDay) {
            slot = DayFacts();
            slot.julianDay = julianDay;
        }
        return slot;
    }

    void clear()
    {
        ready = false;
        for (DayFacts &day : days) {
            day = DayFacts();
        }
        layer.clear();
        wholeDayClosers.clear();
        owning.clear();
        runs.clear();
        reach.clear();
        lead.clear();
        lag.clear();
        neverApplies.clear();
        spans.clear();
        spansFrom.clear();
        constexpr std::size_t Kept = 4096;
        if (runs.capacity() > Kept) {
            std::vector<RunCache>().swap(runs);
        }
    }

    void release(EvaluationContext &context)
    {
        --busy;
        if (context.serial == 0 || context.limitReported) {
            ready = false;
        }
    }
};

/// The thread's rule state for the context's value, ready or to be filled; @p own when the thread's serves another value now.
RuleState &claimRuleState(std::unique_ptr<RuleState> &own, const EvaluationContext &context)
{
    thread_local RuleState state;
    const bool same = state.ready && context.serial != 0 && state.serial == context.serial;
    if (state.busy > 0 && !same) {
        own = std::make_unique<RuleState>();
        own->busy = 1;
        return *own;
    }
    if (!same) {
        state.clear();
        state.serial = context.serial;
    }
    ++state.busy;
    return state;
}

/// A few workspaces per thread: a combination asked for a later day (a closed stretch that goes on)
/// does not push out the day the walk comes back to.
struct Workspaces {
    static constexpr int Count = 3;
    Workspace kept[Count];
    unsigned clock = 0;

    /// The workspace for the context's value on @p julianDay, collected already if one holds it; @p own when all are busy.
    Workspace &claim(std::unique_ptr<Workspace> &own, EvaluationContext &context, int64_t julianDay)
    {
        Workspace *chosen = nullptr;
        bool hit = false;
        for (Workspace &slot : kept) {
            if (slot.busy) {
                continue;
            }
            if (slot.holds(context.serial, julianDay, context)) {
                chosen = &slot;
                hit = true;
                break;
            }
            if (!chosen || (chosen->collected && (!slot.collected || slot.lastUse < chosen->lastUse))) {
                chosen = &slot;
            }
        }
        if (!chosen) {
            own = std::make_unique<Workspace>();
            chosen = own.get();
        }
        chosen->busy = true;
        if (!hit) {
            chosen->clear();
        }
        chosen->lastUse = ++clock;
        chosen->serial = context.serial;
        chosen->julianDay = julianDay;
        return *chosen;
    }
};

/*
    The pieces a scan of all of them must see, in their order: all of them on a day without an
    index; on an indexed day the indexed ones @p pick names (none without it) and then those added
    after collection, which only the scan knows.
*/
class PiecesToVisit
{
public:
    template<typename Pick>
    PiecesToVisit(Workspace &work, const std::vector<Piece> &pieces, Pick &&pick)
        : m_pieces(pieces)
        , m_numbers(work.candidates)
        , m_indexed(work.indexed)
    {
        m_numbers.clear();
        if (!m_indexed) {
            return;
        }
        if constexpr (!std::is_same_v<std::decay_t<Pick>, std::nullptr_t>) {
            pick(m_numbers);
            std::sort(m_numbers.begin(), m_numbers.end());
        }
        for (std::size_t k = work.collectedPieces; k < pieces.size(); ++k) {
            m_numbers.push_back(int(k));
        }
    }

    struct Iterator {
        const PiecesToVisit *visit;
        std::size_t at;
        const Piece &operator*() const { return visit->m_pieces[visit->m_indexed ? std::size_t(visit->m_numbers[at]) : at]; }
        Iterator &operator++()
        {
            ++at;
            return *this;
        }
        bool operator!=(const Iterator &other) const { return at != other.at; }
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, m_indexed ? m_numbers.size() : m_pieces.size()}; }

private:
    const std::vector<Piece> &m_pieces;
    std::vector<int> &m_numbers;
    const bool m_indexed;
};

Workspaces &threadWorkspaces()
{
    thread_local Workspaces workspaces;
    return workspaces;
}

/*
    The combination of all rules at one time point t, in four steps:
    1. which rule owns a day: the last normal rule that is not closed and whose date selectors
       hold on it (owner()), and whether a closed rule without times closes it as a whole;
    2. the candidate spans: for every rule, those written for t's day and the days before it that
       may reach into it, kept only where the rule still applies on the day they were written for
       (collect()), and the stretches after open end times (estimateOpenEnds());
    3. combination by rule type: among the rules up to the first fallback, and then for each
       fallback with the rules after it (a layer), the earliest span that holds t wins; a later
       layer only fills what the earlier ones leave uncovered (fill(), gap());
    4. closed rules close what they cover, last (closedAtT(), applyClosed()).
*/
class Combination
{
public:
    Combination(EvaluationContext &context, WallTime t);
    ~Combination()
    {
        m_work.release(m_context, m_reach);
        m_ruleState.release(m_context);
    }
    Combination(const Combination &) = delete;
    Combination &operator=(const Combination &) = delete;
    Span resolve(bool *gap);

private:
    bool precedes(Piece &a, Piece &b);
    WallTime traceBegin(Piece &piece);
    WallTime heldUntil(int j, WallTime until);
    const Rule &rule(int i) const { return *m_rules[std::size_t(i)]; }
    void placeDay(int i, const Span &run, const QDate &date, std::vector<Span> &out)
    {
        ::placeDay(rule(i), m_ruleState.spans.data() + m_ruleState.spansFrom[std::size_t(i)], run, date, m_context, out);
    }
    const Span &runAt(int i, WallTime at);
    Span runOn(int i, WallTime at);
    Span nextSpan(int i, WallTime from, WallTime limit, QDate *day, SkippedDays skipped = {});
    int owner(const QDate &day);
    bool closedAsWhole(const QDate &day);
    bool holds(int i, const QDate &day)
    {
        const WallTime at = midnight(day);
        const Span &run = runAt(i, at);
        return run.isValid() && run.contains(at);
    }
    bool applies(int i, const QDate &day, bool withTimes) { return i >= owner(day) && (!withTimes || !closedAsWhole(day)); }
    void markNeverApplying();
    WallTime notApplyingUntil(int i, const QDate &day, bool withTimes, WallTime limit);
    WallTime takenOverFrom(int i);

    void collect();
    void collectRule(int i, int firstBack, int lastBack);
    void collectDayBefore(int layerLimit);
    void addDays(int i, const Span &run, const QDate &date, bool firstDay, int *current);
    WallTime closedRunBegin(int i, const Span &run, const QDate &date);
    void estimateOpenEnds();
    WallTime nextOpening(int layerLimit, WallTime from, WallTime limit);
    bool emptyMark(WallTime at, const QDate &writtenFor);
    Span fill(const Piece &winner);
    Span gap();
    const std::vector<Piece> &closedToScan() const;
    const Piece *closedLead(WallTime at) const;
    int latestLead(WallTime from, WallTime to) const;
    Span closedAtT();
    Span applyClosed(Span result, bool gap);
    WallTime nextClosedBegin(WallTime from, WallTime limit, bool commentedOnly);

    EvaluationContext &m_context;
    const std::vector<std::unique_ptr<Rule>> &m_rules;
    const WallTime m_t;
    const QDate m_day;
    const int64_t m_julianDay;
    const WallTime m_dayBegin;
    const WallTime m_windowEnd;
    int m_layerCount = 1;
    bool m_hasClosedRules = false;
    bool m_alone = false;
    std::unique_ptr<RuleState> m_ownRuleState;
    RuleState &m_ruleState;
    std::unique_ptr<Workspace> m_own;
    Workspace &m_work;
    std::vector<int> &m_layer;
    std::vector<int> &m_wholeDayClosers;
    std::vector<RunCache> &m_runs;
    std::vector<int> &m_reach;
    std::vector<int> &m_lead;
    std::vector<WallTime> &m_takeover;
    std::vector<WallTime> &m_heldUntil;
    std::vector<Piece> &m_pieces;
    std::vector<Piece> &m_closed;
    std::vector<Span> &m_scratch;
};

Combination::Combination(EvaluationContext &context, WallTime t)
    : m_context(context)
    , m_rules(context.rules)
    , m_t(t)
    , m_day(wallDate(t))
    , m_julianDay(m_day.toJulianDay())
    , m_dayBegin(midnight(m_day))
    , m_windowEnd(m_dayBegin + SecondsPerDay)
    , m_ruleState(claimRuleState(m_ownRuleState, context))
    , m_work(threadWorkspaces().claim(m_own, context, m_julianDay))
    , m_layer(m_ruleState.layer)
    , m_wholeDayClosers(m_ruleState.wholeDayClosers)
    , m_runs(m_ruleState.runs)
    , m_reach(m_ruleState.reach)
    , m_lead(m_ruleState.lead)
    , m_takeover(m_work.takeover)
    , m_heldUntil(m_work.heldUntil)
    , m_pieces(m_work.pieces)
    , m_closed(m_work.closed)
    , m_scratch(m_work.scratch)
{
    if (m_ruleState.ready) {
        m_layerCount = m_ruleState.layerCount;
        m_hasClosedRules = m_ruleState.hasClosedRules;
        m_alone = m_ruleState.alone;
        return;
    }
    m_runs.resize(m_rules.size());
    int layer = 0;
    for (std::size_t i = 0; i < m_rules.size(); ++i) {
        const Rule &r = *m_rules[i];
        const bool closed = isClosedRule(r);
        layer += r.ruleType == Rule::FallbackRule ? 1 : 0;
        m_layer.push_back(layer);
        // Closed spans of the day before may still shorten what began then.
        int lead = 0;
        int lag = 0;
        const int reach = reachDays(r, &lead, &lag);
        m_reach.push_back(closed ? std::max(1, reach) : reach);
        m_lead.push_back(lead);
        m_ruleState.lag.push_back(lag);
        m_hasClosedRules = m_hasClosedRules || closed;
        if (closed && !r.timeSelector) {
            m_wholeDayClosers.push_back(int(i));
        }
        if (takesOverDays(r)) {
            m_ruleState.owning.push_back(int(i));
        }
        m_ruleState.spansFrom.push_back(m_ruleState.spans.size());
        for (const Timespan *span = r.timeSelector.get(); span; span = span->next.get()) {
            m_ruleState.spans.push_back(spanTimes(*span));
        }
    }
    m_layerCount = layer + 1;
    markNeverApplying();
    // Whole days of a first rule that nothing before a fallback can change began where its date run
    // says; with other rules about, only as far back as the days looked at show.
    m_alone = !m_hasClosedRules && !m_rules.empty();
    for (std::size_t i = 1; m_alone && i < m_rules.size() && m_layer[i] == 0; ++i) {
        const Rule &r = *m_rules[i];
        m_alone = r.ruleType == Rule::AdditionalRule && r.effectiveState() == m_rules[0]->effectiveState() && r.comment == m_rules[0]->comment;
    }
    m_ruleState.layerCount = m_layerCount;
    m_ruleState.hasClosedRules = m_hasClosedRules;
    m_ruleState.alone = m_alone;
    m_ruleState.ready = true;
}

/// The rule's date run at or after @p at; asked for at later points, a run found before is reused.
const Span &Combination::runAt(int i, WallTime at)
{
    RunCache &cache = m_runs[std::size_t(i)];
    if (cache.from <= at && (!cache.run.isValid() || at < cache.run.begin || cache.run.contains(at))) {
        return cache.run;
    }
    cache.from = at;
    cache.run = dateRun(rule(i), at, m_context);
    return cache.run;
}

/// The rule's date run at @p at, looked at ahead of the days asked about: it leaves the cache where it is,
/// which later questions about earlier days need.
Span Combination::runOn(int i, WallTime at)
{
    const Span &cached = m_runs[std::size_t(i)].run;
    if (cached.isValid() && cached.contains(at)) {
        return cached;
    }
    return dateRun(rule(i), at, m_context);
}

/// Whether the rule places the same spans, at the same times of day, on every day it holds: none is
/// relative to the sun, unless it is a point in time and @p marks leaves out what those give.
bool placesSameEveryDay(const Rule &rule, bool marks)
{
    for (const Timespan *span = rule.timeSelector.get(); span; span = span->next.get()) {
        if ((span->begin.event != Time::NoEvent || span->end.event != Time::NoEvent) && (marks || !span->pointInTime)) {
            return false;
        }
    }
    return true;
}

/// The weekdays named by the plain ranges of a weekday selector, as bits 1 (Monday) to 7 (Sunday);
/// @p allPlain tells whether it has no other kind of element (holidays, nth weekdays, offsets, ANDs).
unsigned plainWeekdays(const WeekdayRange *range, bool *allPlain)
{
    unsigned days = 0;
    *allPlain = true;
    for (; range; range = range->next.get()) {
        if (range->lhsAndSelector || range->rhsAndSelector || range->nthSequence || range->offset != 0 || range->holiday != WeekdayRange::NoHoliday
            || range->beginDay < 1 || range->beginDay > 7 || range->endDay < 1 || range->endDay > 7) {
            *allPlain = false;
            continue;
        }
        for (int day = range->beginDay;; day = day % 7 + 1) {
            days |= 1u << day;
            if (day == range->endDay) {
                break;
            }
        }
    }
    return days;
}

constexpr unsigned EveryWeekday = 0xfeu;

/// Whether the rule's date selectors hold on every day, whatever else its weekdays name.
bool holdsEveryDay(const Rule &rule)
{
    bool allPlain = true;
    return !rule.yearSelector && !rule.monthdaySelector && !rule.weekSelector
        && (!rule.weekdaySelector || plainWeekdays(rule.weekdaySelector.get(), &allPlain) == EveryWeekday);
}

/// How many days of a rule relative to the sun may give no span in a row before it is taken to give none
/// again: the sun's events repeat with the year, so a year without one has no later day with one either.
constexpr int SunlessDays = 366;

/// The rule's first span that begins at or after @p from and before @p limit, taken over or not, and
/// the day it was written for, passing over the spans written for @p skipped days. A rule without
/// times gives its run of days, which may begin earlier. An open end time of a closed rule closes
/// nothing, so a closed rule gives no marks.
Span Combination::nextSpan(int i, WallTime from, WallTime limit, QDate *day, SkippedDays skipped)
{
    const Rule &r = rule(i);
    const bool marks = !isClosedRule(r);
    int empty = 0;
    const int lead = m_lead[std::size_t(i)];
    // The spans written for the days before from's that begin at or after it, which the days from
    // there on do not give.
    Span behind;
    QDate behindDay;
    for (int back = m_ruleState.lag[std::size_t(i)]; back >= 1 && from < limit; --back) {
        const QDate earlier = wallDate(from).addDays(-back);
        const Span earlierRun = skipped.has(earlier.toJulianDay()) ? Span() : runOn(i, midnight(earlier));
        if (!earlierRun.isValid() || !earlierRun.contains(midnight(earlier))) {
            continue;
        }
        m_scratch.clear();
        placeDay(i, earlierRun, earlier, m_scratch);
        for (const Span &span : m_scratch) {
            if ((marks || !isMark(span)) && span.begin >= from && span.begin < limit && (!behind.isValid() || opensBefore(span, behind))) {
                behind = span;
                behindDay = earlier;
            }
        }
    }
    const auto pick = [&](Span found) {
        if (behind.isValid() && (!found.isValid() || opensBefore(behind, found))) {
            *day = behindDay;
            return behind;
        }
        return found;
    };
    for (WallTime x = from; x < limit;) {
        const Span &run = runAt(i, x);
        if (!run.isValid()) {
            return pick({});
        }
        const WallTime first = std::max(run.begin, x);
        if (first - lead * SecondsPerDay >= limit) {
            return pick({});
        }
        const QDate written = wallDate(first);
        const int64_t writtenDay = written.toJulianDay();
        const bool own = !skipped.has(writtenDay);
        WallTime following = midnight(written) + SecondsPerDay;
        if (skipped.has(writtenDay + 1)) {
            // The first day after the skipped ones whose spans may begin before its midnight.
            following = std::max(following, (skipped.to - EpochJulianDay - lead) * SecondsPerDay);
        }
        *day = written;
        if (!r.timeSelector) {
            if (own) {
                return run;
            }
            x = following;
            continue;
        }
        m_scratch.clear();
        if (own) {
            placeDay(i, run, written, m_scratch);
            if (!marks) {
                m_scratch.erase(std::remove_if(m_scratch.begin(), m_scratch.end(), isMark), m_scratch.end());
            }
            // A day with no span means none on any day when every day gets the same, and none for a year
            // means none again: a walk does not go day by day through the years up to a limit a later rule names.
            if (m_scratch.empty() && (++empty > SunlessDays || placesSameEveryDay(r, marks))) {
                return pick({});
            }
        }
        const Span *found = nullptr;
        for (const Span &span : m_scratch) {
            if (span.begin >= x && (!found || opensBefore(span, *found))) {
                found = &span;
            }
        }
        if (lead > 0) {
            // The next days' spans may begin before those of this one, or on this day after it ended.
            Span earliest = found ? *found : Span();
            for (int ahead = 1; ahead <= lead; ++ahead) {
                if (skipped.has(writtenDay + ahead)) {
                    continue;
                }
                const QDate later = written.addDays(ahead);
                const Span laterRun = runOn(i, midnight(later));
                if (!laterRun.isValid() || !laterRun.contains(midnight(later))) {
                    continue;
                }
                m_scratch.clear();
                placeDay(i, laterRun, later, m_scratch);
                for (const Span &span : m_scratch) {
                    if ((marks || !isMark(span)) && span.begin >= x && span.begin < midnight(later) && (!earliest.isValid() || opensBefore(span, earliest))) {
                        earliest = span;
                        *day = later;
                    }
                }
            }
            if (earliest.isValid() && earliest.begin < limit) {
                return pick(earliest);
            }
        } else if (found) {
            return pick(*found);
        }
        x = following;
    }
    return pick({});
}

int Combination::owner(const QDate &day)
{
    RuleState::DayFacts &facts = m_ruleState.facts(day.toJulianDay());
    if (!facts.ownerKnown) {
        const auto &owning = m_ruleState.owning;
        const auto found = std::find_if(owning.rbegin(), owning.rend(), [&](int i) { return holds(i, day); });
        facts.owner = found == owning.rend() ? -1 : *found;
        facts.ownerKnown = true;
    }
    return facts.owner;
}

bool Combination::closedAsWhole(const QDate &day)
{
    RuleState::DayFacts &facts = m_ruleState.facts(day.toJulianDay());
    if (!facts.closedKnown) {
        facts.closed = std::any_of(m_wholeDayClosers.begin(), m_wholeDayClosers.end(), [&](int i) { return holds(i, day); });
        facts.closedKnown = true;
    }
    return facts.closed;
}

/// The weekdays on which a rule holds, as plainWeekdays(), when they alone decide it; 0 when other selectors do.
unsigned weekdaysAlone(const Rule &rule)
{
    if (rule.yearSelector || rule.monthdaySelector || rule.weekSelector) {
        return 0;
    }
    if (!rule.weekdaySelector) {
        return EveryWeekday;
    }
    bool allPlain = true;
    const unsigned days = plainWeekdays(rule.weekdaySelector.get(), &allPlain);
    return allPlain ? days : 0;
}

/*
    A rule is taken over on the days of the later rules that own theirs, and a rule with times is
    closed on the days of the closed rules without times. Where all of these hold by weekday alone,
    a week shows every day to come: a walk need not follow such a rule's days to the horizon, week
    after week, to find that it never applies ("Tu-We 7:30-16:30; Mo-Sa closed || open; 3998").
*/
void Combination::markNeverApplying()
{
    std::vector<char> &never = m_ruleState.neverApplies;
    never.assign(m_rules.size(), 0);
    unsigned closedDays = 0;
    for (int j : m_wholeDayClosers) {
        closedDays |= weekdaysAlone(rule(j));
    }
    unsigned ownedLater = 0;
    std::size_t nextOwning = m_ruleState.owning.size();
    for (int i = int(m_rules.size()) - 1; i >= 0; --i) {
        while (nextOwning > 0 && m_ruleState.owning[nextOwning - 1] > i) {
            ownedLater |= weekdaysAlone(rule(m_ruleState.owning[--nextOwning]));
        }
        const unsigned days = weekdaysAlone(rule(i));
        const unsigned blocked = ownedLater | (rule(i).timeSelector ? closedDays : 0u);
        never[std::size_t(i)] = days != 0 && (days & ~blocked) == 0;
    }
}

/// Where a rule that does not apply on @p day may apply again: after the days of the rule that took it
/// over, or of the closed rules that closed it as a whole.
WallTime Combination::notApplyingUntil(int i, const QDate &day, bool withTimes, WallTime limit)
{
    if (m_ruleState.neverApplies[std::size_t(i)] && withTimes == bool(rule(i).timeSelector)) {
        return Never;
    }
    WallTime until = midnight(day);
    // The days of those rules may follow each other ("Mo-Su off" week after week): go on through them.
    while (until < limit) {
        const QDate date = wallDate(until);
        const WallTime dayBegin = until;
        // A rule that holds on every day takes over, or closes, every day after this one too.
        const auto through = [&](int j) {
            const Span &run = runAt(j, dayBegin);
            until = run.end == OpenTime || holdsEveryDay(rule(j)) ? Never : std::max(until, run.end);
        };
        const int taken = owner(date);
        if (i < taken) {
            through(taken);
        }
        if (withTimes && until != Never && closedAsWhole(date)) {
            for (int j : m_wholeDayClosers) {
                if (until != Never && holds(j, date)) {
                    through(j);
                }
            }
        }
        if (until == dayBegin) {
            break;
        }
    }
    return until;
}

/// Where a later normal rule next takes a day over from rule @p i, from the day after t's on.
WallTime Combination::takenOverFrom(int i)
{
    if (m_takeover.empty()) {
        m_takeover.assign(m_rules.size() + 1, Never);
        for (int j = int(m_rules.size()) - 1; j >= 0; --j) {
            WallTime from = Never;
            if (takesOverDays(rule(j))) {
                const Span &run = runAt(j, m_windowEnd);
                from = run.isValid() ? std::max(run.begin, m_windowEnd) : Never;
            }
            m_takeover[std::size_t(j)] = std::min(from, m_takeover[std::size_t(j) + 1]);
        }
    }
    return m_takeover[std::size_t(i) + 1];
}

void Combination::collect()
{
    for (int i = 0; i < int(m_rules.size()); ++i) {
        collectRule(i, m_reach[std::size_t(i)], -m_lead[std::size_t(i)]);
    }
}

/// The spans of the rules of the layers before @p layerLimit on the day before t's, where only
/// they show what held before a span that began then.
void Combination::collectDayBefore(int layerLimit)
{
    const std::size_t before = m_pieces.size();
    for (int i = 0; i < int(m_rules.size()) && m_layer[std::size_t(i)] < layerLimit; ++i) {
        if (m_reach[std::size_t(i)] == 0 && !isClosedRule(rule(i))) {
            m_reach[std::size_t(i)] = 1;
            m_work.widened.push_back(i);
            collectRule(i, 1, 1);
        }
    }
    if (m_pieces.size() != before) {
        estimateOpenEnds();
    }
}

/// The spans of rule @p i written for the days from @p firstBack to @p lastBack days before t's; a
/// negative @p lastBack takes in days after it whose spans may begin on or before it.
void Combination::collectRule(int i, int firstBack, int lastBack)
{
    const Rule &r = rule(i);
    const bool closed = isClosedRule(r);
    int current = -1; // the piece of days being extended, for a rule without times
    for (int back = firstBack; back >= lastBack; --back) {
        const QDate date = m_day.addDays(-back);
        const WallTime dayBegin = midnight(date);
        if (!closed && i < owner(date)) {
            current = -1;
            continue;
        }
        const Span run = back < 0 ? runOn(i, dayBegin) : runAt(i, dayBegin);
        if (!run.isValid()) {
            return;
        }
        if (closed && !r.timeSelector) {
            // Whole closed days are taken as they come, also when they lie ahead.
            const Piece *last = m_closed.empty() ? nullptr : &m_closed.back();
            if (!last || last->rule != i || last->run != run.begin || last->span.end != run.end || !tellsSame(last->span, run)) {
                m_closed.push_back({run, i, m_layer[std::size_t(i)], -1, run.begin});
                if (run.begin < dayBegin) {
                    m_closed.back().span.begin = closedRunBegin(i, run, date);
                }
            }
            continue;
        }
        if (run.begin > dayBegin) {
            current = -1;
            continue;
        }
        if (!r.timeSelector) {
            addDays(i, run, date, back == firstBack, &current);
            continue;
        }
        if (!closed && closedAsWhole(date)) {
            continue;
        }
        m_scratch.clear();
        placeDay(i, run, date, m_scratch);
        int known = -1;
        for (Span &span : m_scratch) {
            if (back < 0 && span.begin >= m_windowEnd) {
                continue; // a later day's own spans are looked for as they come
            }
            if (closed) {
                if (!isMark(span)) {
                    m_closed.push_back({std::move(span), i, m_layer[std::size_t(i)]});
                }
                continue;
            }
            const bool mark = isMark(span);
            const bool follows = mark && known >= 0 && m_pieces[std::size_t(known)].span.end == span.begin;
            m_pieces.push_back({std::move(span), i, m_layer[std::size_t(i)], follows ? known : -1});
            m_pieces.back().written = date.toJulianDay();
            known = mark ? -1 : int(m_pieces.size()) - 1;
        }
    }
}

/// Where the whole closed days of rule @p i's @p run, which holds on @p date, begin: after the last day
/// before it, a week back at most, on which the rule held another run or none.
WallTime Combination::closedRunBegin(int i, const Span &run, const QDate &date)
{
    for (int back = 1; back <= MaximumReach; ++back) {
        const WallTime beforeBegin = midnight(date.addDays(-back));
        if (beforeBegin + SecondsPerDay <= run.begin) {
            break;
        }
        // Asked on a day before, the rule's selectors may give another run than the one found later.
        const Span before = dateRun(rule(i), beforeBegin, m_context);
        if (!before.isValid() || !before.contains(beforeBegin) || !sameRun(before, run)) {
            return beforeBegin + SecondsPerDay;
        }
    }
    return run.begin;
}

/// Adds @p date to the stretch of whole days of rule @p i that holds on it, cut where another rule
/// takes a day over. Only the first day of the window keeps an earlier begin as the run gives it.
void Combination::addDays(int i, const Span &run, const QDate &date, bool firstDay, int *current)
{
    const WallTime dayBegin = midnight(date);
    WallTime end = earlierEnd(run.end, dayBegin + SecondsPerDay);
    if (date == m_day && (run.end == OpenTime || run.end > m_windowEnd)) {
        const WallTime cut = takenOverFrom(i);
        end = earlierEnd(run.end, cut == Never ? OpenTime : cut);
    }
    if (*current >= 0) {
        Span &span = m_pieces[std::size_t(*current)].span;
        if (span.end == dayBegin && m_pieces[std::size_t(*current)].run == run.begin && tellsSame(span, run)) {
            span.end = end;
            return;
        }
    }
    Span span = run;
    span.begin = firstDay ? run.begin : std::max(run.begin, dayBegin);
    // Within the days looked at, a run's days begin again after a day taken over or a day of another
    // run of the rule; before them the same holds, for a week back.
    bool found = !firstDay;
    for (int back = 1; !found && back <= MaximumReach; ++back) {
        const QDate before = date.addDays(-back);
        const WallTime beforeBegin = midnight(before);
        if (beforeBegin + SecondsPerDay <= run.begin) {
            found = true;
        } else if (i < owner(before) || !sameRun(runAt(i, beforeBegin), run)) {
            span.begin = beforeBegin + SecondsPerDay;
            found = true;
        }
    }
    span.end = end;
    const WallTime shownFrom = i == 0 && m_alone ? OpenTime : m_dayBegin;
    m_pieces.push_back({std::move(span), i, m_layer[std::size_t(i)], -1, run.begin, shownFrom, !found});
    *current = int(m_pieces.size()) - 1;
}

/*
    An open end time ("Sa 09:30+") opens a stretch whose end is a guess: halfway to the next opening
    of that day, at most four hours, at most to the end of the day. The mark stands for the point
    until here; a stretch with nothing left of it leaves the open end time on the span before it.
*/
void Combination::estimateOpenEnds()
{
    bool dropped = false;
    for (Piece &mark : m_pieces) {
        if (!isMark(mark.span)) {
            continue;
        }
        const WallTime at = mark.span.begin;
        const QDate day = markDay(at, QDate::fromJulianDay(mark.written));
        const WallTime dayEnd = midnight(day) + SecondsPerDay;
        WallTime limit = Never;
        const auto consider = [&](const Span &other) {
            if (other.begin > at && other.begin < dayEnd && other.state != Interval::Closed) {
                limit = std::min(limit, other.begin);
            }
        };
        if (day <= m_day) {
            for (const Piece &other : m_pieces) {
                consider(other.span);
            }
        } else {
            // The open end falls on a later day than the span was written for: see what that day brings.
            for (int i = 0; i < int(m_rules.size()); ++i) {
                QDate written;
                const Span next = isClosedRule(rule(i)) ? Span() : nextSpan(i, at + 1, dayEnd, &written);
                if (next.isValid() && applies(i, written, bool(rule(i).timeSelector))) {
                    consider(next);
                }
            }
        }
        // Halfway, to the minute, as every other time here.
        WallTime estimate = limit == Never ? dayEnd : at + (limit - at) / 120 * 60;
        estimate = std::min({estimate, at + LongestGuess, dayEnd});
        if (estimate > at) {
            mark.span.end = estimate;
            continue;
        }
        mark.span.state = Interval::Invalid;
        dropped = true;
        if (mark.knownPart >= 0) {
            m_pieces[std::size_t(mark.knownPart)].span.openEndTime = true;
        }
    }
    if (dropped) {
        m_pieces.erase(std::remove_if(m_pieces.begin(), m_pieces.end(), [](const Piece &p) { return !p.span.isValid(); }), m_pieces.end());
    }
}

/*
    The first time at or after @p from, before @p limit, at which a rule of the layers before
    @p layerLimit opens a span that applies on its day; Never if there is none. Rules are looked
    at in the order of their next spans, a rule taken over on a day moving on to the next day. An
    open end time with no stretch left after it opens nothing.
*/
WallTime Combination::nextOpening(int layerLimit, WallTime from, WallTime limit)
{
    // A priority queue on the workspace's buffer, so that it is allocated once.
    std::vector<Opening> &queue = m_work.openings;
    queue.clear();
    std::vector<WallTime> &firstMiss = m_work.firstMisses;
    firstMiss.assign(m_rules.size(), Never);
    const auto push = [&](int i, WallTime at, SkippedDays skipped) {
        QDate day;
        const Span next = nextSpan(i, at, limit, &day, skipped);
        if (next.isValid()) {
            queue.push_back({std::max(next.begin, at), i, day, isMark(next), skipped, at});
            std::push_heap(queue.begin(), queue.end());
        }
    };
    for (int i = 0; i < int(m_rules.size()) && m_layer[std::size_t(i)] < layerLimit; ++i) {
        if (!isClosedRule(rule(i))) {
            push(i, from, {});
        }
    }
    while (!queue.empty()) {
        std::pop_heap(queue.begin(), queue.end());
        const Opening next = queue.back();
        queue.pop_back();
        if (next.begin >= limit) {
            return Never;
        }
        const bool withTimes = bool(rule(next.rule).timeSelector);
        if (applies(next.rule, next.day, withTimes)) {
            if (!next.mark || !emptyMark(next.begin, next.day)) {
                return next.begin;
            }
            push(next.rule, next.begin + 1, next.skipped);
            continue;
        }
        // A rule whose spans have not applied for as long as a date search reaches applies no more,
        // as dates not found in that reach never hold: a limit in a far year ("3998") is not reached
        // by following each of its years. A first span that far ahead, found by a far jump, still counts.
        WallTime &miss = firstMiss[std::size_t(next.rule)];
        if (miss == Never) {
            miss = next.begin;
        } else if (next.begin - miss > DateSearchDays * SecondsPerDay) {
            continue;
        }
        // Far enough to come after the next candidate: beyond that this rule need not be followed yet.
        const WallTime again = notApplyingUntil(next.rule, next.day, withTimes, queue.empty() ? limit : std::min(limit, queue.front().begin + 1));
        if (m_lead[std::size_t(next.rule)] == 0 && m_ruleState.lag[std::size_t(next.rule)] == 0) {
            if (again < limit) {
                push(next.rule, std::max(again, midnight(next.day) + SecondsPerDay), {});
            }
            continue;
        }
        // A span of a later day that begins the evening before, or of an earlier day that begins the
        // morning after, may come before the spans of the days around it: those still count, only
        // the days up to again's are passed over.
        SkippedDays skipped{next.day.toJulianDay(), SkippedDays::Unbounded};
        if (again < limit) {
            skipped.to = std::max(wallDay(again) + EpochJulianDay, skipped.from + 1);
        }
        // The search goes on from the same time, as a span of another day may open with this one, such
        // as the mark of an open end time. Spans of passed-over days do not come again, and at one time
        // the passed-over days only grow, so the days that have spans then are soon used up.
        const bool sameTime = next.searchedFrom == next.begin && next.skipped.from < next.skipped.to;
        if (sameTime || (next.skipped.from <= skipped.from && skipped.from <= next.skipped.to)) {
            skipped.from = std::min(skipped.from, next.skipped.from);
            skipped.to = std::max(skipped.to, next.skipped.to);
        }
        push(next.rule, next.begin, skipped);
    }
    return Never;
}

/// Whether the stretch after an open end time at @p at has nothing left of it, as estimateOpenEnds()
/// finds for the days it collects: its day ends there, or another span opens within its first minute.
bool Combination::emptyMark(WallTime at, const QDate &writtenFor)
{
    const WallTime dayEnd = midnight(markDay(at, writtenFor)) + SecondsPerDay;
    if (at >= dayEnd) {
        return true;
    }
    const WallTime limit = std::min(at + 120, dayEnd);
    for (int i = 0; i < int(m_rules.size()); ++i) {
        QDate written;
        const Span next = isClosedRule(rule(i)) ? Span() : nextSpan(i, at + 1, limit, &written);
        if (next.isValid() && next.begin > at && next.begin < limit && next.state != Interval::Closed
            && applies(i, written, bool(rule(i).timeSelector))) {
            return true;
        }
    }
    return false;
}

/// The winning span around t: it begins after what held before it and, in a later layer, ends
/// where the layers before it cover time again.
Span Combination::fill(const Piece &found)
{
    const Piece winner = found;
    Span span = winner.span;
    if (span.begin < m_dayBegin && winner.shownFrom == OpenTime) {
        collectDayBefore(winner.layer + 1);
    }
    // Only an earlier layer, or a span of the same that tells otherwise, moves the begin.
    const auto moves = [&](int number) {
        const Piece &piece = m_pieces[std::size_t(number)];
        return piece.layer < winner.layer
            || (piece.layer == winner.layer && (piece.span.state != span.state || piece.span.comment != span.comment));
    };
    for (const Piece &piece : PiecesToVisit(m_work, m_pieces, [&](std::vector<int> &out) { m_work.index.endingIn(span.begin, m_t, moves, out); })) {
        if (piece.layer > winner.layer || piece.span.end == OpenTime || piece.span.end > m_t || piece.span.end <= span.begin) {
            continue;
        }
        // An earlier layer covered time until then; in the same layer a span that began no later
        // held until then, unless it told the same.
        if (piece.layer < winner.layer
            || (piece.span.begin <= span.begin && (piece.span.state != span.state || piece.span.comment != span.comment))) {
            span.begin = piece.span.end;
        }
    }
    span.begin = std::max(span.begin, winner.shownFrom);
    if (winner.layer == 0) {
        return span;
    }
    WallTime later = m_work.indexed ? m_work.index.nextBegin(m_t, winner.layer) : Never;
    for (const Piece &piece : PiecesToVisit(m_work, m_pieces, nullptr)) {
        if (piece.layer < winner.layer && piece.span.begin > m_t) {
            later = std::min(later, piece.span.begin);
        }
    }
    if (later > m_windowEnd && (span.end == OpenTime || span.end > m_windowEnd)) {
        const WallTime limit = std::min(later, span.end == OpenTime ? m_t + Horizon : span.end);
        later = std::min(later, nextOpening(winner.layer, m_windowEnd, limit));
    }
    span.end = earlierEnd(span.end, later == Never ? OpenTime : later);
    return span;
}

/// Closed from t until a rule next opens, with an open end when none does within the horizon.
Span Combination::gap()
{
    WallTime next = m_work.indexed ? m_work.index.nextBegin(m_t, m_layerCount) : Never;
    for (const Piece &piece : PiecesToVisit(m_work, m_pieces, nullptr)) {
        if (piece.span.begin > m_t) {
            next = std::min(next, piece.span.begin);
        }
    }
    if (next > m_windowEnd) {
        next = std::min(next, nextOpening(m_layerCount, m_windowEnd, std::min(next, m_t + Horizon)));
    }
    Span span;
    span.state = Interval::Closed;
    span.begin = m_t;
    span.end = next == Never ? OpenTime : next;
    return span;
}

/// The begin of the next closed span after t, before @p limit; with @p commentedOnly only one with a comment.
WallTime Combination::nextClosedBegin(WallTime from, WallTime limit, bool commentedOnly)
{
    WallTime next = m_work.closedIndexed ? ClosedIndex::after(commentedOnly ? m_work.closedIndex.commentedBegins : m_work.closedIndex.begins, m_t) : Never;
    for (const Piece &piece : closedToScan()) {
        if (piece.span.begin > m_t && (!commentedOnly || !piece.span.comment.isEmpty())) {
            next = std::min(next, piece.span.begin);
        }
    }
    if (next <= from) {
        return next;
    }
    for (int i = 0; i < int(m_rules.size()); ++i) {
        // A rule whose spans all go without a comment has none to give.
        if (!isClosedRule(rule(i)) || (commentedOnly && keepsComment(rule(i)) && rule(i).comment.isEmpty())) {
            continue;
        }
        // Spans without a comment are gone through: the stretch no rule covers runs on through them.
        QDate day;
        for (WallTime x = from; x < std::min(next, limit);) {
            const Span span = nextSpan(i, x, std::min(next, limit), &day);
            if (!span.isValid()) {
                break;
            }
            if (!commentedOnly || !span.comment.isEmpty()) {
                next = std::min(next, std::max(span.begin, x));
                break;
            }
            if (span.end == OpenTime || span.end <= x) {
                break;
            }
            x = span.end;
        }
    }
    return next;
}

/// The closed pieces that a scan must look at: none on a day whose closed index answers instead.
const std::vector<Piece> &Combination::closedToScan() const
{
    static const std::vector<Piece> none;
    return m_work.closedIndexed ? none : m_closed;
}

/// The closed span that gives the state and comment at @p at: the first in rule order that holds it; null if none does.
/// m_closed is in rule order, as collectRule() adds to it rule by rule.
const Piece *Combination::closedLead(WallTime at) const
{
    if (m_work.closedIndexed) {
        const int number = m_work.closedIndex.lead[std::size_t(m_work.closedIndex.stretch(at))];
        return number >= 0 ? &m_closed[std::size_t(number)] : nullptr;
    }
    for (const Piece &piece : m_closed) {
        if (piece.span.contains(at)) {
            return &piece;
        }
    }
    return nullptr;
}

/// The last in rule order of the rules whose closed pieces lead somewhere from @p from up to @p to,
/// or the number of rules if no piece holds a moment there.
int Combination::latestLead(WallTime from, WallTime to) const
{
    const int none = int(m_rules.size());
    int latest = -1;
    const auto take = [&](const Piece *piece) {
        latest = std::max(latest, piece ? piece->rule : none);
    };
    if (m_work.closedIndexed) {
        const ClosedIndex &index = m_work.closedIndex;
        const int first = index.stretch(from);
        for (int s = first; s < index.stretchCount() && latest < none; ++s) {
            if (s > first && to != OpenTime && index.bounds[std::size_t(s) - 1] >= to) {
                break;
            }
            const int number = index.lead[std::size_t(s)];
            take(number >= 0 ? &m_closed[std::size_t(number)] : nullptr);
        }
        return latest;
    }
    // The lead changes only where a piece begins or ends.
    take(closedLead(from));
    for (const Piece &piece : m_closed) {
        for (const WallTime at : {piece.span.begin, piece.span.end}) {
            if (at != OpenTime && at > from && (to == OpenTime || at < to)) {
                take(closedLead(at));
            }
        }
    }
    return latest;
}

/*
    Closed rules close what they cover; around t they shorten the result. Where closed spans of
    several rules hold t, each moment takes the comment of the first rule that holds it, so that
    the answer depends neither on how a rule's days group into spans nor on where a walk came from.
    The result is the stretch of the spans that hold t over which that comment stays t's; invalid
    if no closed span holds t. What follows with the same comment intervalAt() joins on.
*/
Span Combination::closedAtT()
{
    const Piece *lead = closedLead(m_t);
    if (!lead) {
        return {};
    }
    Span covering = lead->span;
    WallTime lowest = covering.begin;
    WallTime highest = covering.end;
    const ClosedIndex &index = m_work.closedIndex;
    const std::size_t stretch = m_work.closedIndexed ? std::size_t(index.stretch(m_t)) : 0;
    if (m_work.closedIndexed) {
        lowest = index.lowest[stretch];
        highest = index.highest[stretch];
    } else {
        for (const Piece &piece : m_closed) {
            if (piece.span.contains(m_t)) {
                lowest = std::min(lowest, piece.span.begin);
                highest = laterEnd(highest, piece.span.end);
            }
        }
    }
    const auto sameComment = [&](WallTime at) {
        const Piece *there = closedLead(at);
        return there && there->span.comment == covering.comment;
    };
    // Between two neighbouring begins or ends of the pieces the leading piece stays the same.
    WallTime begin = m_t;
    if (m_work.closedIndexed) {
        const int first = index.runFirst[stretch];
        begin = first == 0 ? OpenTime : index.bounds[std::size_t(first) - 1];
    }
    while (!m_work.closedIndexed && begin != OpenTime && begin > lowest && sameComment(begin - 1)) {
        WallTime boundary = OpenTime;
        for (const Piece &piece : m_closed) {
            if (piece.span.begin < begin) {
                boundary = std::max(boundary, piece.span.begin);
            }
            if (piece.span.end != OpenTime && piece.span.end < begin) {
                boundary = std::max(boundary, piece.span.end);
            }
        }
        begin = boundary;
    }
    covering.begin = std::max(begin, lowest);
    if (const Piece *first = closedLead(covering.begin)) {
        // Before the days collected, a rule before the one leading at the begin may have held last.
        for (int i = 0; i < first->rule; ++i) {
            const WallTime collected = m_dayBegin - m_reach[std::size_t(i)] * SecondsPerDay;
            if (!isClosedRule(rule(i)) || covering.begin >= collected || (keepsComment(rule(i)) && rule(i).comment == covering.comment)) {
                continue;
            }
            const WallTime held = heldUntil(i, collected);
            if (held == OpenTime || held <= covering.begin) {
                continue;
            }
            const QDate last = wallDate(held - 1);
            const Span run = dateRun(rule(i), midnight(last), m_context);
            WallTime cut = held;
            if (rule(i).timeSelector) {
                m_scratch.clear();
                placeDay(i, run, last, m_scratch);
                cut = OpenTime;
                for (const Span &span : m_scratch) {
                    if (!isMark(span) && span.comment != covering.comment) {
                        cut = std::max(cut, span.end);
                    }
                }
            } else if (run.comment == covering.comment) {
                continue;
            }
            if (cut != OpenTime && cut > covering.begin && cut <= m_t) {
                covering.begin = cut;
            }
        }
    }
    // Up to the end of t's day every closed piece is known, so the stretch goes on through those that
    // follow with the same comment, which intervalAt() would otherwise join one combination at a time.
    const WallTime reach = highest != OpenTime && highest <= m_windowEnd ? m_windowEnd : highest;
    WallTime end = m_t;
    if (m_work.closedIndexed) {
        const int last = index.runLast[stretch];
        end = last + 1 == index.stretchCount() ? OpenTime : index.bounds[std::size_t(last)];
    }
    while (!m_work.closedIndexed && end != OpenTime && (reach == OpenTime || end < reach) && sameComment(end)) {
        WallTime boundary = Never;
        for (const Piece &piece : m_closed) {
            if (piece.span.begin > end) {
                boundary = std::min(boundary, piece.span.begin);
            }
            if (piece.span.end != OpenTime && piece.span.end > end) {
                boundary = std::min(boundary, piece.span.end);
            }
        }
        end = boundary == Never ? OpenTime : boundary;
    }
    end = earlierEnd(end, reach);
    if (end == OpenTime || end > m_windowEnd) {
        // Past t's day only the pieces that reach into it are known: a rule before one leading there
        // may begin a span that takes the comment over, also the rule of a piece that ends before
        // another, later rule's piece does ("We,PH off; off": Wednesday, then the holiday's name).
        const int before = latestLead(m_windowEnd, end);
        for (int i = 0; i < before; ++i) {
            if (!isClosedRule(rule(i)) || (keepsComment(rule(i)) && rule(i).comment == covering.comment)) {
                continue;
            }
            const WallTime limit = end == OpenTime ? m_t + Horizon : end;
            QDate day;
            for (WallTime x = m_windowEnd; x < limit;) {
                const Span span = nextSpan(i, x, limit, &day);
                if (!span.isValid()) {
                    break;
                }
                if (span.comment != covering.comment) {
                    end = earlierEnd(end, std::max(span.begin, m_windowEnd));
                    break;
                }
                if (span.end == OpenTime || span.end <= x) {
                    break;
                }
                x = span.end;
            }
        }
    }
    covering.end = end;
    return covering;
}

/// Closed rules that do not hold t shorten the result around it.
Span Combination::applyClosed(Span result, bool gap)
{
    if (!m_hasClosedRules) {
        return result;
    }
    // A closed stretch without comment goes on through closed rules without one.
    const WallTime limit = result.end == OpenTime ? m_t + Horizon : result.end;
    const WallTime next = nextClosedBegin(std::max(m_windowEnd, m_t + 1), limit, gap);
    result.end = earlierEnd(result.end, next == Never ? OpenTime : next);
    if (gap) {
        return result;
    }
    if (m_work.closedIndexed) {
        const std::vector<WallTime> &ends = m_work.closedIndex.ends;
        const auto after = std::upper_bound(ends.begin(), ends.end(), m_t);
        if (after != ends.begin() && *(after - 1) > result.begin) {
            result.begin = *(after - 1);
        }
    }
    for (const Piece &piece : closedToScan()) {
        if (piece.span.end != OpenTime && piece.span.end <= m_t && piece.span.end > result.begin) {
            result.begin = piece.span.end;
        }
    }
    return result;
}

/// Whether @p a wins over @p b where both hold t: the earlier layer, then the span that began first.
/// Whole days that began before the days looked at are traced back when the two tell apart, so
/// that every time of a stretch sees the same winner.
bool Combination::precedes(Piece &a, Piece &b)
{
    if (a.layer != b.layer) {
        return a.layer < b.layer;
    }
    if ((a.beganBefore || b.beganBefore) && (a.span.state != b.span.state || a.span.comment != b.span.comment)) {
        const WallTime first = traceBegin(a);
        const WallTime second = traceBegin(b);
        if (first != second) {
            return first < second;
        }
        return a.span.end < b.span.end;
    }
    return a.span < b.span;
}

/// Where the whole days of @p piece began: after the last day before the days looked at that a later
/// rule took over, looked for a horizon back; else where their run began.
WallTime Combination::traceBegin(Piece &piece)
{
    if (!piece.beganBefore) {
        return piece.span.begin;
    }
    piece.beganBefore = false;
    const std::size_t number = std::size_t(&piece - m_pieces.data());
    if (number < m_work.collectedPieces) {
        m_work.traced.emplace_back(int(number), piece.span.begin);
    }
    if (m_heldUntil.empty()) {
        m_heldUntil.assign(m_rules.size(), Never);
    }
    WallTime begin = piece.run;
    for (int j = piece.rule + 1; j < int(m_rules.size()); ++j) {
        if (takesOverDays(rule(j))) {
            WallTime &held = m_heldUntil[std::size_t(j)];
            if (held == Never) {
                held = heldUntil(j, m_dayBegin - (MaximumReach + 1) * SecondsPerDay);
            }
            begin = std::max(begin, held);
        }
    }
    piece.span.begin = begin;
    return begin;
}

/// The end of the last days before @p until on which rule @p j holds, looked for a horizon back;
/// OpenTime if none. Looks back in windows that double, so that a rule of frequent days costs little;
/// each window searches only the days before the last one, which held none of the rule's days.
WallTime Combination::heldUntil(int j, WallTime until)
{
    WallTime searched = until;
    for (int64_t reach = 16 * SecondsPerDay;; reach *= 2) {
        const WallTime from = until - std::min(reach, Horizon);
        WallTime last = OpenTime;
        for (WallTime x = from; x < searched;) {
            // A run that begins where the look ends ends it, so the search stops there too.
            const Span run = dateRun(rule(j), x, m_context, searched);
            if (!run.isValid() || run.begin >= searched) {
                break;
            }
            if (run.end == OpenTime || run.end >= until) {
                last = until;
                break;
            }
            last = run.end;
            x = run.end;
        }
        if (last != OpenTime || reach >= Horizon) {
            return last;
        }
        searched = from;
    }
}

Span Combination::resolve(bool *isGap)
{
    if (!m_work.collected) {
        collect();
        estimateOpenEnds();
        m_work.collected = true;
        m_work.collectedPieces = m_pieces.size();
        // A day of a few pieces is scanned faster than its index is built.
        constexpr std::size_t IndexedFrom = 64;
        m_work.indexed = m_context.serial != 0 && m_pieces.size() >= IndexedFrom;
        if (m_work.indexed) {
            m_work.index.build(m_pieces, m_layerCount);
        }
        // closedAtT() asks about many moments in one call already.
        m_work.closedIndexed = m_closed.size() >= IndexedFrom;
        if (m_work.closedIndexed) {
            m_work.closedIndex.build(m_closed);
        }
        if (m_context.usedSystemZone()) {
            m_work.zone = m_context.timeZone();
        }
    }
    // The index orders pieces by layer and span only; where a piece whose begin may be traced
    // holds t, precedes() may trace it, and only the scan gives its answer.
    bool scan = !m_work.indexed;
    for (std::size_t k = 0; !scan && k < m_work.index.traceable.size(); ++k) {
        scan = m_pieces[std::size_t(m_work.index.traceable[k])].span.contains(m_t);
    }
    Piece *winner = nullptr;
    if (!scan) {
        const int found = m_work.index.winner(m_t);
        winner = found >= 0 ? &m_pieces[std::size_t(found)] : nullptr;
    }
    for (Piece &piece : m_pieces) {
        if (!scan) {
            break;
        }
        if (piece.span.contains(m_t) && (!winner || precedes(piece, *winner))) {
            winner = &piece;
        }
    }
    // Closed rules close what they cover, whatever else holds t.
    const Span covering = closedAtT();
    if (covering.isValid()) {
        *isGap = false;
        return covering;
    }
    *isGap = !winner;
    return applyClosed(winner ? fill(*winner) : gap(), !winner);
}

}

EvaluationContext::EvaluationContext(const std::vector<std::unique_ptr<Rule>> &valueRules, const Feriale::HolidayRegion &valueRegion,
                                     float valueLatitude, float valueLongitude, const std::optional<QTimeZone> &zone)
    : rules(valueRules)
    , region(valueRegion)
    , latitude(valueLatitude)
    , longitude(valueLongitude)
    , m_givenZone(zone)
{
}

uint64_t Vantor::newEvaluationSerial()
{
    static std::atomic<uint64_t> last{0};
    return ++last;
}

SelectorResult Vantor::matchDates(const Rule &rule, WallTime dt, EvaluationContext &context)
{
    Span current;
    current.state = rule.effectiveState();
    current.comment = rule.comment;
    // Each selector's days are cut to what the selectors before it left ("Jun Sa-Su" ends no
    // Saturday-Sunday block outside June).
    SelectorResult step;
    const auto narrow = [&](SelectorResult &&result) {
        if (!result.matches()) {
            step = std::move(result);
            return false;
        }
        result.interval.begin = std::max(result.interval.begin, current.begin);
        result.interval.end = earlierEnd(result.interval.end, current.end);
        current = std::move(result.interval);
        return true;
    };
    const bool matched = (!rule.yearSelector
                          || narrow(chainResult(rule.yearSelector.get(), [&](const YearRange &e) { return nextInterval(e, current, dt); })))
        && (!rule.monthdaySelector
            || narrow(chainResult(rule.monthdaySelector.get(), [&](const MonthdayRange &e) { return nextInterval(e, current, dt); })))
        && (!rule.weekSelector || narrow(chainResult(rule.weekSelector.get(), [&](const Week &e) { return nextInterval(e, current, dt); })))
        && (!rule.weekdaySelector
            || narrow(chainResult(rule.weekdaySelector.get(), [&](const WeekdayRange &e) { return nextInterval(e, current, dt, context); })));
    return matched ? SelectorResult::match(std::move(current)) : step;
}

/// Each jump starts the date selectors over at a later point. Selectors of different kinds that
/// rarely hold together ("Oct PH" where October has no holiday) take a jump or two a year: a search
/// that goes on for DateSearchDays ends as never. A jump of a quarter of that or more goes straight
/// to a year that holds ("3998 Oct PH", "2040 easter Mo"), so the reach counts from there; leap days
/// and Easter's dates take shorter ones. After MaximumFarJumps such jumps the reach stays where it
/// is. Only a search that jumps jumpLimit() times hits the recursion limit.
Span Vantor::dateRun(const Rule &rule, WallTime dt, EvaluationContext &context, WallTime limit)
{
    constexpr int64_t Reach = DateSearchDays * SecondsPerDay;
    WallTime reach = dt + Reach;
    int farJumps = 0;
    const int maximumJumps = jumpLimit();
    for (int jumps = 0; jumps < maximumJumps; ++jumps) {
        SelectorResult step = matchDates(rule, dt, context);
        if (!step.valid) {
            return {};
        }
        if (step.secondsToNext <= 0) {
            return std::move(step.interval);
        }
        dt += step.secondsToNext;
        if (dt >= limit) {
            return {};
        }
        if (step.secondsToNext >= Reach / 4 && farJumps < MaximumFarJumps) {
            ++farJumps;
            reach = dt + Reach;
        } else if (dt > reach) {
            return {};
        }
    }
    reportRecursionLimit(context);
    return {};
}

namespace {
std::atomic<int> jumpLimitInForce{MaximumJumps};
}

int Vantor::jumpLimit()
{
    return jumpLimitInForce.load(std::memory_order_relaxed);
}

void Vantor::setJumpLimit(int jumps)
{
    jumpLimitInForce.store(jumps > 0 ? jumps : MaximumJumps, std::memory_order_relaxed);
}

namespace {

/*
    The closed stretch that intervalAt() followed last on this thread: the points it joined on at,
    rising, all with one comment. A value closed for good is followed to the horizon by every call,
    a day at a time, and the calls of a walk follow the same stretch; one that comes to a point of
    it goes on from the last point instead of combining every day again. Kept under the value's
    serial and the system zone it used, as the workspaces are; a call that met the recursion limit,
    or did not finish, keeps nothing.
*/
struct ClosedWalk {
    /// What the combination at the last point gave: not asked yet, another stretch, or the same one with an open end.
    enum Last { NotAsked, Ends, OpenEnd };
    static constexpr std::size_t Longest = 1 << 16;

    uint64_t serial = 0;
    std::optional<QTimeZone> zone;
    QString comment;
    std::vector<WallTime> points;
    Last last = NotAsked;

    bool passes(EvaluationContext &context, const QString &wanted, WallTime x)
    {
        return serial != 0 && serial == context.serial && comment == wanted && (!zone || context.timeZone() == *zone)
            && std::binary_search(points.begin(), points.end(), x);
    }

    void start(const QString &wanted, WallTime x)
    {
        comment = wanted;
        points.assign(1, x);
        last = NotAsked;
        zone.reset();
    }

    void add(WallTime end)
    {
        if (points.empty()) {
            return;
        }
        if (end == OpenTime) {
            last = OpenEnd;
        } else if (end > points.back() && points.size() < Longest) {
            points.push_back(end);
        } else {
            points.clear();
        }
    }

    void finish(EvaluationContext &context)
    {
        serial = context.limitReported || points.empty() ? 0 : context.serial;
        if (context.usedSystemZone()) {
            zone = context.timeZone();
        }
    }
};

/// Whether every day of the value combines alike: each rule holds on every day and places the same
/// spans at the same times on each, so that a day's intervals are those of the day before, a day later.
bool everyDayAlike(const std::vector<std::unique_ptr<Rule>> &rules)
{
    return std::all_of(rules.begin(), rules.end(), [](const std::unique_ptr<Rule> &r) {
        bool allPlain = true;
        return r->timeSelector && placesSameEveryDay(*r, true) && holdsEveryDay(*r)
            && (!r->weekdaySelector || (plainWeekdays(r->weekdaySelector.get(), &allPlain), allPlain));
    });
}

}

Span Vantor::intervalAt(EvaluationContext &context, WallTime t, bool *gap)
{
    Span result = Combination(context, t).resolve(gap);
    const auto &rules = context.rules;
    if (result.state != Interval::Closed || result.openEndTime
        || std::none_of(rules.begin(), rules.end(), [](const std::unique_ptr<Rule> &r) { return r->effectiveState() == Interval::Closed; })) {
        return result;
    }
    // Closed until something else holds: through what follows closed with the same comment, be it a
    // closed rule or a stretch no rule covers, so that every time inside the stretch gives its end.
    thread_local ClosedWalk walk;
    bool following = false;
    WallTime firstMidnight = OpenTime;
    for (WallTime x = result.end; x != OpenTime; x = result.end) {
        if (x - t > Horizon) {
            result.end = OpenTime;
            break;
        }
        if (!following) {
            following = true;
            const bool known = walk.passes(context, result.comment, x);
            walk.serial = 0;
            if (known) {
                // From a point of the stretch followed before, the same points follow, up to its last.
                const WallTime last = walk.points.back();
                if (walk.last == ClosedWalk::OpenEnd || last - t > Horizon) {
                    result.end = OpenTime;
                    break;
                }
                result.end = last;
                if (walk.last == ClosedWalk::Ends) {
                    break;
                }
                continue;
            }
            walk.start(result.comment, x);
        }
        if (wallSecondsOfDay(x) == 0) {
            // A whole day followed closed with one comment, where every day is alike: so is every later day.
            if (firstMidnight == OpenTime) {
                firstMidnight = x;
            } else if (x == firstMidnight + SecondsPerDay && everyDayAlike(rules)) {
                result.end = OpenTime;
                walk.add(OpenTime);
                break;
            }
        }
        bool nextGap = false;
        const Span next = Combination(context, x).resolve(&nextGap);
        if (next.state != Interval::Closed || next.comment != result.comment || next.openEndTime) {
            walk.last = ClosedWalk::Ends;
            break;
        }
        result.end = next.end;
        walk.add(next.end);
    }
    if (following) {
        walk.finish(context);
    }
    return result;
}

namespace {

/// Where a caller's point in time lies on the wall clock.
struct CallerPoint {
    WallTime wall = OpenTime;

    explicit CallerPoint(const QDateTime &given)
    {
        wall = wallPosition(given);
    }
};

/// The begin of a closing interval at the caller's point: that value itself when it is local time,
/// else the same reading on the local clock, so that the interval cannot run backwards.
QDateTime closingBegin(const QDateTime &given, const CallerPoint &caller)
{
    if (given.timeSpec() == Qt::LocalTime) {
        return given;
    }
    return localDateTime(caller.wall).addMSecs(given.time().msec());
}

WallTime wholeMinute(WallTime wall)
{
    return wall - wallSecondsOfDay(wall) % 60;
}

}

Interval Vantor::intervalContaining(EvaluationContext &context, const QDateTime &dt)
{
    const LocalClockCall clock;
    const CallerPoint caller(dt);
    bool gap = false;
    const Span span = intervalAt(context, wholeMinute(caller.wall), &gap);
    if (gap) {
        const QDateTime begin = closingBegin(dt, caller);
        return span.toInterval(&begin);
    }
    return span.toInterval();
}

Interval Vantor::intervalAfter(EvaluationContext &context, const Interval &interval)
{
    const LocalClockCall clock;
    const QDateTime u = interval.end();
    const CallerPoint caller(u);
    bool gap = false;
    const Span span = intervalAt(context, wholeMinute(caller.wall), &gap);
    const WallTime previousEnd = caller.wall;
    // An open end counts as later than the previous end here too, so that what follows never
    // begins before it.
    const bool clipped = !gap && span.begin < previousEnd && (span.end == OpenTime || span.end > previousEnd);
    // Most intervals begin where the previous one ended: reuse that value rather than build it again.
    const bool continues = clipped || (!gap && span.begin == previousEnd && u.timeSpec() == Qt::LocalTime);
    if (gap) {
        const QDateTime begin = closingBegin(u, caller);
        return span.toInterval(&begin);
    }
    return span.toInterval(continues ? &u : nullptr);
}
