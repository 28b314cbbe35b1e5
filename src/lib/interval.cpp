// SPDX-License-Identifier: LGPL-2.1-or-later
#include <Vantor/interval.h>
#include "datetime_p.h"

#include <QDebug>
#include <QMetaEnum>

using namespace Vantor;

namespace Vantor {
// Both dates start out invalid, so a fresh record is open on both sides while its state is
// Invalid.
class IntervalPrivate : public QSharedData
{
public:
    QDateTime begin;
    QDateTime end;
    Interval::State state = Interval::Invalid;
    bool openEndTime = false;
    QString comment;
    // Kept whatever openEndTime says, so the order in which the two are set does not matter.
    QDateTime estimatedEnd;
};
}

/*!
    \class Vantor::Interval
    Implicitly shared: copies share one record until one of them is modified.
*/

Interval::Interval()
    : d(new IntervalPrivate)
{
}

// The copy, move and destructor members are defaulted here, where IntervalPrivate is complete,
// because the shared pointer needs the full type to copy or delete the record.
Interval::Interval(const Interval &) = default;
Interval::Interval(Interval &&) noexcept = default;
Interval::~Interval() = default;
Interval &Interval::operator=(const Interval &) = default;
Interval &Interval::operator=(Interval &&) noexcept = default;

bool Interval::isValid() const
{
    // Only the state decides; an interval with two open sides is still valid once a state is set.
    return d->state != Invalid;
}

QDateTime Interval::begin() const
{
    return d->begin;
}

void Interval::setBegin(const QDateTime &begin)
{
    // Non-const access through d detaches first, so other copies keep their old begin.
    d->begin = begin;
}

bool Interval::hasOpenBegin() const
{
    return !d->begin.isValid();
}

QDateTime Interval::end() const
{
    return d->end;
}

void Interval::setEnd(const QDateTime &end)
{
    d->end = end;
}

bool Interval::hasOpenEnd() const
{
    return !d->end.isValid();
}

bool Interval::hasOpenEndTime() const
{
    return d->openEndTime;
}

void Interval::setOpenEndTime(bool openEndTime)
{
    d->openEndTime = openEndTime;
}

Interval::State Interval::state() const
{
    return d->state;
}

void Interval::setState(State state)
{
    d->state = state;
}

QString Interval::comment() const
{
    return d->comment;
}

void Interval::setComment(const QString &comment)
{
    d->comment = comment;
}

/// The estimate only counts for an interval that ends at an open end time; otherwise the end itself.
QDateTime Interval::estimatedEnd() const
{
    if (d->openEndTime && d->estimatedEnd.isValid()) {
        return d->estimatedEnd;
    }
    return d->end;
}

void Interval::setEstimatedEnd(const QDateTime &estimatedEnd)
{
    d->estimatedEnd = estimatedEnd;
}

/// Change of the UTC offset across the interval in seconds, positive when it runs into a later offset.
int Interval::dstOffset() const
{
    // With an open end time this measures up to the estimate: from an offset of 3600 to one of
    // 7200 gives 3600. An open side gives 0.
    const auto end = estimatedEnd();
    if (!d->begin.isValid() || !end.isValid()) {
        return 0;
    }
    return end.offsetFromUtc() - d->begin.offsetFromUtc();
}

/// Open begins first, then by begin, then by end (an open end before a known one).
bool Interval::operator<(const Interval &other) const
{
    if (hasOpenBegin() && !other.hasOpenBegin()) {
        return true;
    }
    if (other.hasOpenBegin() && !hasOpenBegin()) {
        return false;
    }
    // Here the begins are either both known or both open, so equal begins leave the decision to
    // the end.
    if (d->begin == other.d->begin) {
        return compareDateTime(d->end, other.d->end) < 0;
    }
    return compareDateTime(d->begin, other.d->begin) < 0;
}

bool Interval::contains(const QDateTime &dt) const
{
    // With begin and end both at 18:00 the exclusive end would rule out every moment, so the begin
    // itself is matched here.
    if (d->openEndTime && d->begin.isValid() && d->begin == d->end) {
        return dt == d->begin;
    }
    if (d->begin.isValid() && compareDateTime(d->begin, dt) > 0) {
        return false;
    }
    // An interval from 08:00 to 12:00 holds 11:59 but not 12:00; without an end, everything from
    // the begin on is inside.
    return d->end.isValid() ? compareDateTime(dt, d->end) < 0 : true;
}

bool Interval::intersects(const Interval &other) const
{
    // Touching is not intersecting: 08:00-12:00 and 12:00-14:00 share no moment. An open side can
    // never separate the two.
    if (d->end.isValid() && other.d->begin.isValid() && compareDateTime(d->end, other.d->begin) <= 0) {
        return false;
    }
    if (other.d->end.isValid() && d->begin.isValid() && compareDateTime(other.d->end, d->begin) <= 0) {
        return false;
    }
    return true;
}

QDebug operator<<(QDebug debug, const Interval &interval)
{
    // Restores the caller's spacing and quoting settings on return.
    QDebugStateSaver saver(debug);
    debug.nospace().noquote();
    const auto format = QStringLiteral("yyyy-MM-ddThh:mm");
    // An open side prints as an empty string, since an invalid date has no text.
    debug << "[" << interval.begin().toString(format) << " - " << interval.end().toString(format) << " ";
    debug << interval.state();
    debug << " (\"" << interval.comment() << "\")]";
    return debug;
}
