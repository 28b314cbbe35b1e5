// SPDX-License-Identifier: LGPL-2.1-or-later
#include "evaluation_p.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

using namespace Vantor;

WallTime Vantor::wallTime(const QDateTime &dt)
{
    if (!dt.isValid()) {
        return OpenTime;
    }
    return wallTime(dt.date(), dt.time().msecsSinceStartOfDay() / 1000);
}

namespace {

/// UTC offsets around one local day, to tell the days on which the clock changes.
struct DayOffsets {
    int64_t julianDay = std::numeric_limits<int64_t>::min();
    int before = 0;
    int after = 0;
};

int localOffsetAt(int64_t utcSeconds)
{
    return QDateTime::fromSecsSinceEpoch(utcSeconds, Qt::LocalTime).offsetFromUtc();
}

/*
    Where TZ stands in the environment, so that the usual answer, nothing changed, takes a few
    loads instead of getenv()'s search of every variable. Setting, replacing or removing a
    variable puts another string into the slot remembered, moves it, or grows the array over its
    old end; the text is compared too, for a string changed in place. Only a run of several changes
    that leaves the same strings in the same slots could pass unseen, and then for at most the
    second that follows.
*/
struct ZoneVariable {
    char **environment = nullptr;
    std::size_t slot = 0;
    /// TZ's entry; without TZ, the entry before the array's end (null for an empty array).
    const char *entry = nullptr;
    /// "TZ=..." as read; empty without TZ.
    std::string text;

    bool unchanged() const
    {
        if (environ != environment) {
            return false;
        }
        if (!environment) {
            return true;
        }
        if (!text.empty()) {
            return environment[slot] == entry && std::strcmp(entry, text.c_str()) == 0;
        }
        return environment[slot] == nullptr && (slot == 0 || environment[slot - 1] == entry);
    }

    void read()
    {
        environment = environ;
        slot = 0;
        entry = nullptr;
        text.clear();
        if (!environment) {
            return;
        }
        // The first entry wins, as in getenv().
        for (; environment[slot]; ++slot) {
            if (std::strncmp(environment[slot], "TZ=", 3) == 0) {
                entry = environment[slot];
                text = entry;
                return;
            }
        }
        entry = slot > 0 ? environment[slot - 1] : nullptr;
    }
};

/*
    The file the C library takes its zone from, as it names it: TZ's file (a leading colon dropped,
    a relative name under TZDIR or the system's zone directory), or /etc/localtime without TZ. Its
    identity is the link itself and the file it leads to, so that a link pointed elsewhere and a file
    replaced or rewritten both count as a change; the C library looks at less than this before it
    reads the file again. A missing file has an identity too, so that one appearing is seen.
*/
struct ZoneFile {
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = -1;
        timespec modified{};
        timespec changed{};

        static Identity of(const struct stat &st)
        {
            return Identity{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
        }
        bool operator==(const Identity &other) const
        {
            return device == other.device && inode == other.inode && size == other.size
                && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec
                && changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
        }
    };

    std::string path;
    Identity link;
    Identity target;

    bool operator==(const ZoneFile &other) const
    {
        return path == other.path && link == other.link && target == other.target;
    }

    /// @p zoneText is "TZ=..." as the environment holds it, or empty without TZ.
    static ZoneFile read(const std::string &zoneText)
    {
        ZoneFile file;
        if (zoneText.empty()) {
            file.path = "/etc/localtime";
        } else {
            const char *name = zoneText.c_str() + 3;
            if (*name == ':') {
                ++name;
            }
            if (*name == '/') {
                file.path = name;
            } else if (*name) {
                const char *directory = std::getenv("TZDIR");
                file.path = directory && *directory ? directory : "/usr/share/zoneinfo";
                file.path += '/';
                file.path += name;
            }
        }
        if (file.path.empty()) {
            return file;
        }
        struct stat st{};
        if (lstat(file.path.c_str(), &st) == 0) {
            file.link = Identity::of(st);
        }
        if (stat(file.path.c_str(), &st) == 0) {
            file.target = Identity::of(st);
        }
        return file;
    }
};

/*
    Building a local-time QDateTime costs Qt two conversions through the C library, each after a
    tzset() that stats the zone file when TZ is unset. The same sides recur (the values of a week
    put their boundaries on the same few hours), so each thread keeps the sides it built, by
    wall-clock reading, next to the UTC offsets of the days it looked at. The C library reads its
    zone from TZ, which a process may change (the tests do), so both are keyed by it; and once a
    second the zone file is looked at, so that one replaced under a running process is seen too.
    Forgetting the memo every second instead cost a run of rebuilt sides each time, and with TZ
    unset every rebuilt side stats the zone file twice.
*/
struct LocalClock {
    struct Side {
        WallTime time = OpenTime;
        QDateTime value;
    };
    // At 4096 slots most rebuilt sides of a corpus week had been pushed out by another: with TZ
    // unset a run statted the zone file 50,000 times, against 22,000 at 16384 slots and 14,000
    // at 65536. On the heap, so that threads that never evaluate carry none of it.
    static constexpr unsigned SideSlots = 16384;

    ZoneVariable zone;
    ZoneFile file;
    time_t second = -1;
    /// Calls under way that hold the memo as they found it; see LocalClockCall.
    int held = 0;
    std::optional<QTimeZone> systemZone;
    // By day number: walks of a few weeks from several starts kept pushing days out of the
    // sixteen entries taken in turn before, and each day looked up again costs two conversions.
    static constexpr unsigned DaySlots = 64;
    DayOffsets days[DaySlots];
    std::unique_ptr<Side[]> sides;

    void forget()
    {
        systemZone.reset();
        for (auto &day : days) {
            day = DayOffsets();
        }
        if (sides) {
            std::fill_n(sides.get(), SideSlots, Side());
        }
    }

    static Side &slot(LocalClock &clock, WallTime time)
    {
        if (!clock.sides) {
            clock.sides = std::make_unique<Side[]>(SideSlots);
        }
        // Fibonacci hashing spreads the whole minutes of a few days over the slots.
        return clock.sides[(uint64_t(time) * 0x9E3779B97F4A7C15ull) >> 50];
    }
};
static_assert(LocalClock::SideSlots == 1u << (64 - 50), "the hash yields exactly the slot bits");

thread_local LocalClock threadClock;

LocalClock &localClock()
{
    LocalClock &clock = threadClock;
    if (clock.held > 0) {
        return clock;
    }
    bool changed = false;
    if (!clock.zone.unchanged()) {
        const std::string before = clock.zone.text;
        clock.zone.read();
        changed = clock.zone.text != before;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    if (changed || now.tv_sec != clock.second) {
        clock.second = now.tv_sec;
        // A full read each second bounds what the quick look above can miss.
        const std::string before = clock.zone.text;
        clock.zone.read();
        changed = changed || clock.zone.text != before;
        ZoneFile file = ZoneFile::read(clock.zone.text);
        if (changed || !(file == clock.file)) {
            clock.file = std::move(file);
            clock.forget();
        }
    }
    return clock;
}

/// Offsets are looked up once per day in the thread's memo.
DayOffsets dayOffsets(WallTime midnight, int64_t julianDay)
{
    LocalClock &memo = localClock();
    DayOffsets &slot = memo.days[uint64_t(julianDay) % LocalClock::DaySlots];
    if (slot.julianDay == julianDay) {
        return slot;
    }
    // Half a day outside the local day on either side covers every zone offset of up to 14 hours.
    DayOffsets day;
    day.julianDay = julianDay;
    day.before = localOffsetAt(midnight - SecondsPerDay / 2 - 14 * 3600);
    day.after = localOffsetAt(midnight + SecondsPerDay + SecondsPerDay / 2);
    slot = day;
    return day;
}

}

LocalClockCall::LocalClockCall()
{
    ++localClock().held;
}

LocalClockCall::~LocalClockCall()
{
    --threadClock.held;
}

/// The system zone, looked up again only when the local clock's memo is forgotten: the lookup reads the zone file.
QTimeZone Vantor::systemTimeZone()
{
    LocalClock &clock = localClock();
    if (!clock.systemZone) {
        clock.systemZone = QTimeZone::systemTimeZone();
    }
    return *clock.systemZone;
}

QDateTime Vantor::localDateTime(WallTime time)
{
    if (time == OpenTime) {
        return {};
    }
    const QDate date = wallDate(time);
    if (!date.isValid()) {
        return {};
    }
    const DayOffsets offsets = dayOffsets(wallTime(date), date.toJulianDay());
    if (offsets.before == offsets.after) {
        // One conversion rather than the two of building it from the moment.
        return QDateTime(date, QTime::fromMSecsSinceStartOfDay(wallSecondsOfDay(time) * 1000), Qt::LocalTime);
    }
    // The clock changes around this day. A reading it shows twice gets its later moment, one it
    // skips the offset in force before the change (02:30 in a one-hour gap becomes 03:30); Qt 6.4
    // leaves the first to the C library's mood and has no value at all for the second.
    const int64_t first = time - offsets.before;
    const int64_t second = time - offsets.after;
    const auto shows = [time](int64_t utc) { return wallTime(QDateTime::fromSecsSinceEpoch(utc, Qt::LocalTime)) == time; };
    const bool firstShows = shows(first);
    const bool secondShows = shows(second);
    if (firstShows && secondShows) {
        return QDateTime::fromSecsSinceEpoch(std::max(first, second), Qt::LocalTime);
    }
    if (secondShows) {
        return QDateTime::fromSecsSinceEpoch(second, Qt::LocalTime);
    }
    return QDateTime::fromSecsSinceEpoch(first, Qt::LocalTime);
}

WallTime Vantor::wallPosition(const QDateTime &dt)
{
    const WallTime reading = wallTime(dt);
    if (reading == OpenTime || dt.timeSpec() != Qt::LocalTime) {
        return reading;
    }
    const QDate date = wallDate(reading);
    const DayOffsets offsets = dayOffsets(wallTime(date), date.toJulianDay());
    if (offsets.before <= offsets.after) {
        return reading;
    }
    // The clock goes back on this day. Sides of intervals put a repeated reading at its later moment,
    // so the first pass through the repeated readings lies after every reading before them and before
    // the first of them: one second before they begin.
    const int64_t moment = dt.toSecsSinceEpoch();
    int64_t later = reading - offsets.after;
    if (moment >= later || localOffsetAt(later) != offsets.after) {
        return reading;
    }
    int64_t earlier = moment;
    while (later - earlier > 1) {
        const int64_t middle = earlier + (later - earlier) / 2;
        (localOffsetAt(middle) == offsets.after ? later : earlier) = middle;
    }
    return later + offsets.after - 1;
}

bool Span::contains(WallTime time) const
{
    if (openEndTime && begin != OpenTime && begin == end) {
        return time == begin;
    }
    if (begin != OpenTime && begin > time) {
        return false;
    }
    return end != OpenTime ? time < end : true;
}

bool Span::intersects(const Span &other) const
{
    if (end != OpenTime && other.begin != OpenTime && end <= other.begin) {
        return false;
    }
    if (other.end != OpenTime && begin != OpenTime && other.end <= begin) {
        return false;
    }
    return true;
}

bool Span::operator<(const Span &other) const
{
    // OpenTime is the least value, which is exactly the order of open sides required here.
    if (begin != other.begin) {
        return begin < other.begin;
    }
    return end < other.end;
}

namespace {

/// A side of an interval: a reading the clock skips stands for the moment the clock resumes, so that
/// "02:30-03:30" on a spring-forward day opens at 03:00 and what ends there ends then too.
QDateTime buildBoundary(WallTime time)
{
    QDateTime dt = localDateTime(time);
    if (!dt.isValid() || wallTime(dt) == time) {
        return dt;
    }
    const DayOffsets offsets = dayOffsets(wallTime(wallDate(time)), wallDate(time).toJulianDay());
    if (offsets.after <= offsets.before) {
        return dt;
    }
    // The change lies between the two readings' moments: the first moment that shows a later reading.
    int64_t before = time - offsets.after;
    int64_t after = time - offsets.before;
    while (after - before > 1) {
        const int64_t middle = before + (after - before) / 2;
        (wallTime(QDateTime::fromSecsSinceEpoch(middle, Qt::LocalTime)) > time ? after : before) = middle;
    }
    return QDateTime::fromSecsSinceEpoch(after, Qt::LocalTime);
}

QDateTime boundary(WallTime time)
{
    if (time == OpenTime) {
        return {};
    }
    LocalClock::Side &side = LocalClock::slot(localClock(), time);
    if (side.time != time) {
        // Built before it is stored: building looks at the clock, which may forget every side.
        QDateTime value = buildBoundary(time);
        side = LocalClock::Side{time, std::move(value)};
    }
    return side.value;
}

}

Interval Span::toInterval(const QDateTime *knownBegin) const
{
    Interval result;
    result.setState(state);
    result.setBegin(knownBegin ? *knownBegin : boundary(begin));
    result.setEnd(boundary(end));
    result.setOpenEndTime(openEndTime);
    if (openEndTime) {
        // The end of a stretch after an open end time is the guess itself.
        result.setEstimatedEnd(result.end());
    }
    result.setComment(comment);
    return result;
}

bool SelectorResult::operator<(const SelectorResult &other) const
{
    if (valid != other.valid) {
        return valid;
    }
    if (secondsToNext != other.secondsToNext) {
        return secondsToNext < other.secondsToNext;
    }
    return interval < other.interval;
}
