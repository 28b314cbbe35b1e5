// SPDX-License-Identifier: LGPL-2.1-or-later
// Diagnostics: where a rejected value fails and why, and the warnings about a value that parses.
#include "corpus.h"
#include <Vantor/openinghours.h>
#include "testutil.h"

#include <QFile>
#include <QMetaEnum>
#include <QTest>

#include <clocale>
#include <libintl.h>

using namespace Vantor;

namespace {
/// "Kind@position+length" for each warning, in order.
QStringList warningList(const OpeningHours &oh)
{
    // Each entry packs one warning into a short text: "Montag 08:00-12:00" gives
    // "ReplacedSpelling@0+6". One list comparison then checks kind, place, length and order
    // together. The order is the one warnings() returns; nothing is sorted here.
    QStringList out;
    // The names come from the meta-object, so renaming a Kind enumerator changes the text that the
    // accepted rows are compared with.
    const QMetaEnum kinds = QMetaEnum::fromType<Warning::Kind>();
    for (const Warning &w : oh.warnings()) {
        out.append(QStringLiteral("%1@%2+%3").arg(QLatin1String(kinds.valueToKey(w.kind()))).arg(w.position()).arg(w.length()));
    }
    return out;
}
}

// Each test slot with a matching _data slot runs once per row, and its QFETCH names and types have
// to match the columns added there. rejected and accepted cover the two outcomes of a parse,
// columns the conversion of byte offsets, and translated the catalogues. The remaining slots check
// copies, ownership of the text and the bounds of every reported span over the corpus.
class DiagnosticsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other slots. The locale comes first because gettext ignores LANGUAGE
    // while the process is in the C locale, which would leave translated() with English text.
    void initTestCase()
    {
        QVERIFY(std::setlocale(LC_ALL, "C.UTF-8"));
        // Points the domain at the build tree, so the catalogues just built are read and not ones
        // installed on the system.
        bindtextdomain("vantor", VANTOR_LOCALE_BUILD_DIR);
        // The expected messages hold typographic quotes, Cyrillic and Japanese. Without a fixed
        // UTF-8 codeset gettext would convert its output to the character set of the locale.
        bind_textdomain_codeset("vantor", "UTF-8");
    }

    // Positions and lengths count UTF-8 bytes, not characters. The message is compared in full, so
    // a change to what the grammar accepts at a place also changes the "expected" list in these
    // rows.
    void rejected_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("message");

        QTest::newRow("unknown word: alone") << QByteArray("foo") << 0 << 3
            << QStringLiteral("unexpected “foo” at the start; expected a time, a weekday, a month, a holiday, a date, a year, a number, “24/7”, “(”, “week”, a state or a comment");
        QTest::newRow("unknown word: after a time") << QByteArray("Mo-Fr 08:00-18:00 xyz") << 18 << 3
            << QStringLiteral("unexpected “xyz” after a time; expected “+”, “/”, a comma, a state, a comment, a rule separator or the end of the value");
        QTest::newRow("unknown word: after a weekday") << QByteArray("Mo 10:00-12:00; Tu foo") << 19 << 3
            << QStringLiteral("unexpected “foo” after a weekday; expected a time, a holiday, a number, “-”, “/”, “:”, “[”, “(”, a comma, a state, a comment, a rule separator or the end of the value");
        // The span covers the whole time, five bytes from offset 3, although just the hour is too
        // large. The next row does the same for a bad minute.
        QTest::newRow("time out of range: hour") << QByteArray("Mo 49:00-50:00") << 3 << 5 << QStringLiteral("the time “49:00” is out of range");
        QTest::newRow("time out of range: minute") << QByteArray("Mo 10:60-12:00") << 3 << 5 << QStringLiteral("the time “10:60” is out of range");
        // Inside the bracket "10" is read as a plain number, so the span is the two bytes at
        // offset 5 and not the time "10:00".
        QTest::newRow("unbalanced: bracket") << QByteArray("Mo[1 10:00-12:00") << 5 << 2 << QStringLiteral("unexpected “10” after a number; expected “-”, “]” or a comma");
        // The first "-01:00" belongs to the sunset as its offset. The dash at offset 13 is the
        // first token that cannot follow, since the parenthesis has to close there.
        QTest::newRow("unbalanced: parenthesis") << QByteArray("(sunset-01:00-18:00") << 13 << 1 << QStringLiteral("unexpected “-” after a time; expected “)”");
        // Just the opening quotation mark is marked, one byte at offset 15, and not the text that
        // runs to the end of the value.
        QTest::newRow("unbalanced: quote") << QByteArray("Mo 10:00-12:00 \"open") << 15 << 1 << QStringLiteral("this quotation mark opens a comment that is never closed");
        QTest::newRow("selector in the wrong place: month after the times") << QByteArray("Mo 10:00 Jan") << 9 << 3
            << QStringLiteral("the rule “Jan” cannot continue the rule before it");
        QTest::newRow("selector in the wrong place: nth out of range") << QByteArray("Mo[7] 10:00-12:00") << 3 << 1
            << QStringLiteral("“7” is not an occurrence of a weekday in a month (1 to 5, or -1 to -5 from the end)");
        QTest::newRow("trailing garbage: after a rule") << QByteArray("Mo 10:00-12:00 ]") << 15 << 1
            << QStringLiteral("unexpected “]” after a time; expected “+”, “/”, a comma, a state, a comment, a rule separator or the end of the value");
        // When the value stops too soon there is no token to mark: the position equals the size of
        // the value, 22 bytes, and the length is 0. corpus() holds real values to the same rule.
        QTest::newRow("trailing garbage: ends too early") << QByteArray("Mo 10:00-12:00; Tu 10:") << 22 << 0
            << QStringLiteral("the value ends too early after “:”; expected a time or a number");
        // The text up to "Mo-Su;" can be read by itself, yet the error is placed at the second
        // dash, offset 16, the furthest point reached.
        QTest::newRow("furthest failure: after a restart") << QByteArray("Mo-Su; PH 07:00--23:00") << 16 << 1
            << QStringLiteral("unexpected “-” after “-”; expected a time, a number or “(”");
        QTest::newRow("empty value") << QByteArray("") << 0 << 0 << QStringLiteral("the value is empty");
        // A value of spaces is reported like an empty one, at 0+0 and not at its end.
        QTest::newRow("empty value: spaces only") << QByteArray("   ") << 0 << 0 << QStringLiteral("the value is empty");
        // "Пн" takes four bytes, so "xyz" starts at byte 17 although it is the sixteenth
        // character.
        QTest::newRow("byte offsets: after Cyrillic") << QByteArray("Пн 10:00-12:00 xyz") << 17 << 3
            << QStringLiteral("unexpected “xyz” after a time; expected “+”, “/”, a comma, a state, a comment, a rule separator or the end of the value");
    }

    // An empty value has the error Null and not SyntaxError, yet it still has a message and a
    // position. That is why both codes pass here.
    void rejected()
    {
        QFETCH(QByteArray, expression);
        QFETCH(int, position);
        QFETCH(int, length);
        QFETCH(QString, message);
        const OpeningHours oh(expression);
        QVERIFY(oh.error() == OpeningHours::SyntaxError || oh.error() == OpeningHours::Null);
        QCOMPARE(oh.errorMessage(), message);
        QCOMPARE(oh.errorPosition(), position);
        QCOMPARE(oh.errorLength(), length);
        // Warnings belong to values that parse; a rejected value has its error and an empty
        // warning list.
        QVERIFY(oh.warnings().isEmpty());
        // What the normal parse decided stays as it was.
        QVERIFY(oh.normalizedExpression().isEmpty());
    }

    // Warnings are listed by where they start, and firstSuggestion belongs to the first of them.
    // The suggestions of later warnings are not compared, so a row that is meant to check one
    // needs it in front.
    void accepted_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<QString>("firstSuggestion");

        QTest::newRow("canonical: no warning") << QByteArray("Mo-Fr 08:00-18:00; Sa 10:00-14:00; PH off") << QStringList() << QString();
        QTest::newRow("spelling: other language") << QByteArray("Montag 08:00-12:00") << QStringList{"ReplacedSpelling@0+6"} << QStringLiteral("Mo");
        // The en dash is one character but three bytes in UTF-8, hence 8+3.
        QTest::newRow("spelling: typographic dash") << QByteArray("Mo 08:00–12:00") << QStringList{"ReplacedSpelling@8+3"} << QStringLiteral("-");
        // Two quotes of three bytes each around ten bytes of text make 16. The suggestion replaces
        // the whole comment, quotes included.
        QTest::newRow("spelling: typographic quotes") << QByteArray("Mo 08:00-12:00 “nur Termin”") << QStringList{"ReplacedSpelling@15+16"} << QStringLiteral("\"nur Termin\"");
        QTest::newRow("spelling: 12-hour times") << QByteArray("Mo 9am-5pm") << QStringList{"ReplacedSpelling@3+3", "ReplacedSpelling@7+3"} << QStringLiteral("09:00");
        // "Uhr" is dropped rather than replaced, so its warning has no suggestion. The filler
        // words "von" and "bis" in the next row behave alike.
        QTest::newRow("spelling: uhr") << QByteArray("Mo 08:00-12:00 Uhr") << QStringList{"ReplacedSpelling@15+3"} << QString();
        QTest::newRow("spelling: filler word") << QByteArray("Mo von 08:00 bis 12:00") << QStringList{"ReplacedSpelling@3+3", "ReplacedSpelling@13+3"} << QString();
        // "Fr" is already the canonical spelling and gets no warning, while "Di" and both bare
        // hours do.
        QTest::newRow("spelling: second reading") << QByteArray("Di-Fr 12-16") << QStringList{"ReplacedSpelling@0+2", "ReplacedSpelling@6+2", "ReplacedSpelling@9+2"} << QStringLiteral("Tu");
        // Two warnings start at offset 0: the spelling "9" and the merge over all nine bytes. The
        // later span "4-6" is reported as one spelling of three bytes, while "9" and "12" are
        // reported one by one.
        QTest::newRow("spelling: afternoon span in a list") << QByteArray("9-12, 4-6") << QStringList{"ReplacedSpelling@0+1", "MergedRules@0+9", "ReplacedSpelling@2+2", "ReplacedSpelling@6+3"} << QStringLiteral("09:00");
        // The space between the rules is the marked byte, and the suggestion "; " is the text to
        // put in its place. In the next row the marked byte is the comma, and the suggestion keeps
        // it as ", ".
        QTest::newRow("missing separator") << QByteArray("Mo 10:00-12:00 Tu 12:00-14:00") << QStringList{"MissingRuleSeparator@14+1"} << QStringLiteral("; ");
        QTest::newRow("missing separator: comma without space") << QByteArray("Mo 10:00-12:00,Tu 12:00-14:00") << QStringList{"MissingRuleSeparator@14+1"} << QStringLiteral(", ");
        // The span runs from the first rule to the end of the one joined into it, 14 + 2 + 11 = 27
        // bytes, and the suggestion spells the joined rule.
        QTest::newRow("merged rules") << QByteArray("Mo 10:00-12:00; 14:00-16:00") << QStringList{"MergedRules@0+27"} << QStringLiteral("Mo 10:00-12:00,14:00-16:00");
        QTest::newRow("merged rules, joined again with the rule before") << QByteArray("Sa, Su, PH 09:00-12:00; Sa, Su, PH 15:00-17:00")
                                                                        << QStringList{"MergedRules@0+46"} << QStringLiteral("Sa,Su,PH 09:00-12:00,15:00-17:00");
        // A part joined into the rule before it is freed while parsing; the next rule must not take over its joins.
        QTest::newRow("merged rules: each rule joined from its own parts")
            << QByteArray("Mo 10:00-11:00 12:00-13:00 14:00-15:00 Tu 10:00-11:00 12:00-13:00")
            << QStringList{"MergedRules@0+38", "MissingRuleSeparator@14+1", "MissingRuleSeparator@26+1", "MissingRuleSeparator@38+1",
                           "MergedRules@39+26", "MissingRuleSeparator@53+1"}
            << QStringLiteral("Mo 10:00-11:00,12:00-13:00,14:00-15:00");
        // "24:00-00:00" starts and ends at the same midnight and covers no time. "00:00-24:00"
        // below is a full day and must stay without a warning.
        QTest::newRow("empty span: midnight") << QByteArray("24:00-00:00") << QStringList{"EmptySpan@0+11"} << QString();
        QTest::newRow("empty span: same time") << QByteArray("Mo 08:00-09:00,10:00-10:00") << QStringList{"EmptySpan@15+11"} << QString();
        QTest::newRow("empty span: not the whole day") << QByteArray("Mo 00:00-24:00") << QStringList() << QString();
        // A date that no year has is a warning and not a syntax error. The span covers "Feb 30"
        // and leaves the times out.
        QTest::newRow("date that does not exist") << QByteArray("Feb 30 10:00-12:00") << QStringList{"InvalidDate@0+6"} << QString();
        // The answer depends on the clock: the years have to lie in the past, and the span is the
        // whole rule, 24 bytes.
        QTest::newRow("never applies: past years") << QByteArray("2010-2012 Mo 10:00-12:00") << QStringList{"NeverApplies@0+24"} << QString();
        QTest::newRow("never applies: week number") << QByteArray("week 54 Mo 10:00-12:00") << QStringList{"NeverApplies@0+22"} << QString();
        // The marked rule is the one that loses its effect, "Mo 10:00-12:00" at 0+14, and not the
        // later rule that replaces it.
        QTest::newRow("replaced rule") << QByteArray("Mo 10:00-12:00; Mo off") << QStringList{"ReplacedRule@0+14"} << QString();
        QTest::newRow("trailing separator") << QByteArray("Mo 10:00-12:00;") << QStringList{"TrailingSeparator@14+1"} << QString();
        QTest::newRow("several: spellings and a separator") << QByteArray("mo 9am-5pm;")
            << QStringList{"ReplacedSpelling@0+2", "ReplacedSpelling@3+3", "ReplacedSpelling@7+3", "TrailingSeparator@10+1"} << QStringLiteral("Mo");
        QTest::newRow("several: spelling and replaced rule") << QByteArray("Montag 10:00-12:00; Mo off")
            << QStringList{"ReplacedSpelling@0+6", "ReplacedRule@0+18"} << QStringLiteral("Mo");
        QTest::newRow("byte offsets: Cyrillic") << QByteArray("Пн-Пт 10:00-18:00") << QStringList{"ReplacedSpelling@0+4", "ReplacedSpelling@5+4"} << QStringLiteral("Mo");
        // Each of these characters takes three bytes, so "10時" is 2 + 3 = 5 bytes long and starts
        // at byte 8.
        QTest::newRow("byte offsets: Japanese") << QByteArray("月-金 10時-18時")
            << QStringList{"ReplacedSpelling@0+3", "ReplacedSpelling@4+3", "ReplacedSpelling@8+5", "ReplacedSpelling@14+5"} << QStringLiteral("Mo");
    }

    void accepted()
    {
        QFETCH(QByteArray, expression);
        QFETCH(QStringList, warnings);
        QFETCH(QString, firstSuggestion);
        const OpeningHours oh(expression);
        // Just a syntax error counts as a rejection here. A row may carry another error code and
        // still have its warnings compared.
        QCOMPARE_NE(oh.error(), OpeningHours::SyntaxError);
        QCOMPARE(warningList(oh), warnings);
        // -1 means that there is no error position. An empty value reports 0 instead, so the two
        // cases can be told apart.
        QCOMPARE(oh.errorPosition(), -1);
        QVERIFY(oh.errorMessage().isNull());
        if (!warnings.isEmpty()) {
            // constFirst() needs a list that is not empty, hence the condition around it.
            // QString() in a row matches an empty suggestion too, because QString compares null
            // and empty as equal.
            QCOMPARE(oh.warnings().constFirst().suggestion(), firstSuggestion);
            for (const Warning &w : oh.warnings()) {
                QVERIFY(!w.message().isEmpty());
            }
        }
    }

    // One byte offset has two readings: column counts characters, and index counts the UTF-16
    // units of a QString. They differ just for characters outside the BMP.
    void columns_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("index");

        QTest::newRow("ASCII") << QByteArray("Mo xyz") << 3 << 3 << 3;
        QTest::newRow("Cyrillic") << QByteArray("Пн xyz") << 5 << 3 << 3;
        QTest::newRow("Japanese") << QByteArray("月 xyz") << 4 << 2 << 2;
        // The clock symbol takes four bytes and the space one, so "x" is at byte 5. Two characters
        // precede it, but the symbol is a surrogate pair, which makes the index 3.
        QTest::newRow("outside the BMP") << QByteArray("\xF0\x9F\x95\x92 x") << 5 << 2 << 3;
        // An offset behind the end is cut to the size of the value: 10 becomes 2 for "Mo".
        QTest::newRow("clamped") << QByteArray("Mo") << 10 << 2 << 2;
    }

    void columns()
    {
        QFETCH(QByteArray, expression);
        QFETCH(int, position);
        QFETCH(int, column);
        QFETCH(int, index);
        const OpeningHours oh(expression);
        QCOMPARE(oh.characterColumn(position), column);
        QCOMPARE(oh.stringIndex(position), index);
    }

    // The rows use both sources of text, the error message of a rejected value and the message of
    // a first warning. They need the catalogues of these languages in the build directory.
    void translated_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<QString>("message");

        QTest::newRow("de: rejected") << QByteArray("de") << QByteArray("Mo-Fr 08:00-") << QStringLiteral("Der Wert endet zu früh (davor: „-“); erwartet: eine Uhrzeit, eine Zahl oder „(“");
        QTest::newRow("fr: rejected") << QByteArray("fr") << QByteArray("Mo 49:00") << QStringLiteral("l’heure « 49:00 » est hors limites");
        QTest::newRow("ja: warning") << QByteArray("ja") << QByteArray("月 10:00-12:00") << QStringLiteral("「月」は「Mo」として読まれます");
        QTest::newRow("ru: warning") << QByteArray("ru") << QByteArray("Mo 10:00-12:00;") << QStringLiteral("разделитель в конце отбрасывается");
    }

    void translated()
    {
        QFETCH(QByteArray, language);
        QFETCH(QByteArray, expression);
        QFETCH(QString, message);
        // The scope has to be open while the message is fetched. Its destructor also runs when the
        // comparison fails, so the next row does not inherit the language.
        LanguageScope scope(language);
        const OpeningHours oh(expression);
        // value(0) returns a default-constructed warning when the list is empty, so a missing
        // warning ends in a failed comparison and not in an access outside the list.
        const QString actual = oh.error() == OpeningHours::SyntaxError ? oh.errorMessage() : oh.warnings().value(0).message();
        QCOMPARE(actual, message);
    }

    // Copies share their state: setExpression() on one object shows in the other. The copy is
    // asked for its warnings before the change as well, so an answer kept from the old expression
    // would be noticed.
    void sharedAndRefreshed()
    {
        OpeningHours oh(QByteArray("Montag 10:00-12:00"));
        const OpeningHours copy = oh;
        QCOMPARE(copy.warnings().size(), 1);
        oh.setExpression(QByteArray("Mo 49:00"));
        QCOMPARE(copy.warnings().size(), 0);
        QCOMPARE(copy.errorPosition(), 3);
        // Asking never changes what the parse decided.
        QCOMPARE(copy.error(), OpeningHours::SyntaxError);
    }

    void keepsItsOwnText()
    {
        // Diagnostics are made later from the text kept by the value, never from the caller's bytes.
        QByteArray storage("Mo 49:00");
        // fromRawData() copies nothing, so the value is handed bytes that still belong to storage.
        // The write below changes those bytes in place.
        const OpeningHours raw(QByteArray::fromRawData(storage.constData(), storage.size()));
        QByteArray shared("Mo 49:00");
        const OpeningHours owned(shared);
        // This turns "49:00" into "19:00" in the caller's buffer. If the message were built from
        // that buffer, it could no longer name "49:00".
        storage[3] = '1';
        shared[3] = '1';
        QCOMPARE(raw.errorMessage(), QStringLiteral("the time “49:00” is out of range"));
        QCOMPARE(owned.errorMessage(), QStringLiteral("the time “49:00” is out of range"));
    }

    // Checks the form of the diagnostics and not their wording: each span has to lie inside its
    // value and each message has to have text. The test stops at the first value that breaks this.
    void corpus()
    {
        QFile file(QStringLiteral(VANTOR_CORPUS));
        if (!file.open(QIODevice::ReadOnly)) {
            QSKIP("corpus not available");
        }
        const QList<QByteArray> lines = file.readAll().split('\n');
        int rejected = 0;
        int warned = 0;
        for (const QByteArray &line : lines) {
            if (line.isEmpty()) {
                continue;
            }
            // Offsets refer to the unescaped value, so its size is the bound and not the length of
            // the line in the file.
            const QByteArray value = unescapeCorpusLine(line);
            const OpeningHours oh(value);
            const int size = static_cast<int>(value.size());
            if (oh.error() == OpeningHours::SyntaxError) {
                ++rejected;
                const int position = oh.errorPosition();
                // An error at the very end has no bytes to mark, so position == size is allowed
                // just with length 0.
                if (position < 0 || oh.errorLength() < 0 || position + oh.errorLength() > size || (position == size && oh.errorLength() != 0)
                    || oh.errorMessage().isEmpty()) {
                    QFAIL(qPrintable(QStringLiteral("%1: %2+%3 %4").arg(QString::fromUtf8(value)).arg(position).arg(oh.errorLength()).arg(oh.errorMessage())));
                }
                continue;
            }
            const QList<Warning> warnings = oh.warnings();
            warned += !warnings.isEmpty();
            for (const Warning &w : warnings) {
                if (w.position() < 0 || w.length() < 0 || w.position() + w.length() > size || w.message().isEmpty()) {
                    QFAIL(qPrintable(QStringLiteral("%1: %2+%3 %4").arg(QString::fromUtf8(value)).arg(w.position()).arg(w.length()).arg(w.message())));
                }
            }
        }
        // The two counters show that both branches were reached; otherwise a corpus without
        // rejected values or without warnings would pass unchecked.
        QVERIFY(rejected > 0);
        QVERIFY(warned > 0);
    }
};

// Gives the test a QCoreApplication, so it runs without a display. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(DiagnosticsTest)
#include "tst_diagnostics.moc"
