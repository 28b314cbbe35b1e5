// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTOR_INTERVAL_H
#define VANTOR_INTERVAL_H

#include <Vantor/vantor_export.h>

#include <QDateTime>
#include <QExplicitlySharedDataPointer>
#include <QMetaType>
#include <QSharedDataPointer>
#include <QString>

class QDebug;

namespace Vantor {

// A forward declaration is enough because every member that touches the record is defined out of
// line.
class IntervalPrivate;

/** One stretch of time with one opening state. The end is exclusive; an invalid begin or end is an open side. */
class VANTOR_EXPORT Interval
{
    // Makes the read-only properties below available through the meta-object without the cost of a
    // QObject.
    Q_GADGET
    Q_PROPERTY(State state READ state)
    Q_PROPERTY(QDateTime begin READ begin)
    Q_PROPERTY(bool hasOpenBegin READ hasOpenBegin)
    Q_PROPERTY(QDateTime end READ end)
    Q_PROPERTY(bool hasOpenEnd READ hasOpenEnd)
    Q_PROPERTY(bool hasOpenEndTime READ hasOpenEndTime)
    Q_PROPERTY(QString comment READ comment)
    Q_PROPERTY(QDateTime estimatedEnd READ estimatedEnd)
    Q_PROPERTY(int dstOffset READ dstOffset)

public:
    enum State {
        Invalid = 0,
        Open = 1,
        Closed = 2,
        Unknown = 3,
    };
    // Registers the names, so that debug output shows the state as a word instead of a number.
    Q_ENUM(State)

    Interval();
    Interval(const Interval &other);
    Interval(Interval &&other) noexcept;
    ~Interval();
    Interval &operator=(const Interval &other);
    Interval &operator=(Interval &&other) noexcept;
    // Exchanges the two pointers only: nothing is detached or copied.
    void swap(Interval &other) noexcept { d.swap(other.d); }

    bool isValid() const;

    QDateTime begin() const;
    void setBegin(const QDateTime &begin);
    bool hasOpenBegin() const;

    QDateTime end() const;
    void setEnd(const QDateTime &end);
    bool hasOpenEnd() const;

    bool hasOpenEndTime() const;
    // The flag also changes what estimatedEnd() returns and lets contains() match an interval of
    // zero length.
    void setOpenEndTime(bool openEndTime);

    State state() const;
    void setState(State state);

    QString comment() const;
    void setComment(const QString &comment);

    QDateTime estimatedEnd() const;
    void setEstimatedEnd(const QDateTime &estimatedEnd);

    int dstOffset() const;

    // Compares begin and end only, so intervals differing just in state or comment are equivalent
    // in sorting.
    bool operator<(const Interval &other) const;
    bool contains(const QDateTime &dt) const;
    bool intersects(const Interval &other) const;

private:
    // Const access shares the record and non-const access copies it if shared, so getters must
    // stay const to avoid needless copies.
    QSharedDataPointer<IntervalPrivate> d;
};

}

// Lets Qt containers relocate intervals bytewise and provides a free swap() built on the member
// above.
Q_DECLARE_SHARED(Vantor::Interval)

VANTOR_EXPORT QDebug operator<<(QDebug debug, const Vantor::Interval &interval);

#endif
