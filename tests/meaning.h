// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTOR_MEANING_H
#define VANTOR_MEANING_H

#include <Vantor/openinghours.h>

#include <QDateTime>
#include <QStringList>

/// What a text means over one year from a fixed day, in Berlin with its holidays: one line per
/// stretch of the same state, comment and open end, so that two spellings that only cut the year
/// at other points give the same lines. A stepping that stops making progress ends with a line
/// saying so, which makes it differ from any regular year.
inline QStringList meaningOverYear(const QByteArray &expression, Vantor::OpeningHours::Modes modes = Vantor::OpeningHours::IntervalMode)
{
    using namespace Vantor;
    OpeningHours oh(expression, modes);
    oh.setLocation(52.52f, 13.405f);
    oh.setRegion(u"DE-BE");
    const QDateTime from(QDate(2025, 1, 1), QTime(0, 0));
    const QDateTime to = from.addYears(1);
    struct Span {
        QDateTime begin;
        QDateTime end;
        Interval::State state;
        QString comment;
        bool openEndTime;
    };
    std::vector<Span> spans;
    Interval interval = oh.interval(from);
    for (int step = 0; interval.isValid() && step < 20000; ++step) {
        const Span span{interval.hasOpenBegin() || interval.begin() < from ? from : interval.begin(),
                        interval.hasOpenEnd() || interval.end() > to ? to : interval.end(), interval.state(), interval.comment(),
                        interval.hasOpenEndTime()};
        if (!spans.empty() && spans.back().end == span.begin && spans.back().state == span.state && spans.back().comment == span.comment
            && spans.back().openEndTime == span.openEndTime) {
            spans.back().end = span.end;
        } else {
            spans.push_back(span);
        }
        if (interval.hasOpenEnd() || interval.end() >= to) {
            break;
        }
        const Interval next = oh.nextInterval(interval);
        if (next.isValid() && !next.hasOpenEnd() && next.end() <= interval.end()) {
            spans.push_back({next.begin(), next.end(), Interval::Invalid, QStringLiteral("no progress"), false});
            break;
        }
        interval = next;
    }
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(spans.size()) + 1);
    lines.push_back(QString::number(int(oh.error())));
    for (const Span &span : spans) {
        lines.push_back(QStringLiteral("%1 %2 %3%4 %5")
                            .arg(span.begin.toString(Qt::ISODate), span.end.toString(Qt::ISODate))
                            .arg(int(span.state))
                            .arg(span.openEndTime ? QStringLiteral("+") : QString(), span.comment));
    }
    return lines;
}

/// The first line where two meanings differ, for a readable failure.
inline QString firstDifferingLine(const QStringList &lhs, const QStringList &rhs)
{
    for (qsizetype i = 0; i < std::max(lhs.size(), rhs.size()); ++i) {
        const QString l = i < lhs.size() ? lhs[i] : QStringLiteral("(end)");
        const QString r = i < rhs.size() ? rhs[i] : QStringLiteral("(end)");
        if (l != r) {
            return QStringLiteral("line %1: %2 | %3").arg(i).arg(l, r);
        }
    }
    return {};
}

#endif
