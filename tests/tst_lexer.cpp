// SPDX-License-Identifier: LGPL-2.1-or-later
#include "parser/lexer_p.h"

#include <QTest>

using namespace Vantor;

namespace {
// Token numbers follow the grammar's symbol order from 258 on.
const char *const tokenNames[] = {
    "NORMAL_RULE_SEPARATOR", "ADDITIONAL_RULE_SEPARATOR", "FALLBACK_SEPARATOR", "STATE", "24_7", "YEAR", "PLUS", "MINUS",
    "SLASH", "COLON", "COMMA", "ALT_TIME_SEP", "ALT_TIME_SEP_OR_SUFFIX", "ALT_TIME_AM", "ALT_TIME_PM", "4DIGIT_TIME",
    "ALT_RANGE_SEP", "EVENT", "LBRACKET", "RBRACKET", "LPAREN", "RPAREN", "PH", "SH", "KEYWORD_DAY", "KEYWORD_WEEK",
    "EASTER", "WHITSUN", "WEEKDAY", "MONTH", "INTEGER", "COMMENT", "INVALID",
};
// A token number minus 258 is its index in tokenNames, so 258 reads as NORMAL_RULE_SEPARATOR and
// 290 as INVALID. A token added to the middle of the grammar's list must go in the same place
// here, or each later name is off by one.
constexpr int firstToken = 258;
constexpr int tokenCount = int(sizeof(tokenNames) / sizeof(tokenNames[0]));

// Tokens whose value.number goes into the dump. The rest print without a number, so a value the
// lexer leaves unset for them cannot make a row fail.
bool hasNumber(const QByteArray &name)
{
    return name == "STATE" || name == "YEAR" || name == "ALT_TIME_AM" || name == "ALT_TIME_PM" || name == "4DIGIT_TIME"
        || name == "WEEKDAY" || name == "MONTH" || name == "INTEGER";
}

/// "NAME=value@column" per token, space separated; the end of input is "EOF@column".
QByteArray dump(const QByteArray &input, int limit = 1000)
{
    // A new lexer for each dump keeps rows independent of one another.
    Lexer lexer;
    if (!lexer.isValid()) {
        return "no lexer";
    }
    // The length is passed explicitly, so NUL bytes inside the input are scanned like other bytes.
    lexer.setInput(input.constData(), int(input.size()));
    // One location is carried through all the calls. Columns are 1-based and count bytes, not
    // characters: a no-break space takes two columns, an ideographic space three.
    SourceLocation location{1, 1};
    QByteArrayList out;
    // The limit stops a lexer that never reports the end. The dump then lacks its "EOF@" item, so
    // the comparison fails instead of hanging.
    for (int i = 0; i < limit; ++i) {
        ParserValue value;
        // The marker shows up as "=-12345" when a numeric token is returned without its number
        // being set.
        value.number = -12345;
        const int token = lexer.next(&value, &location);
        if (token == 0) {
            out += "EOF@" + QByteArray::number(location.firstColumn);
            break;
        }
        // This check guards the array index below. Numbers such as 257 or 291 are printed as
        // "BAD257" or "BAD291", and scanning goes on.
        if (token < firstToken || token >= firstToken + tokenCount) {
            out += "BAD" + QByteArray::number(token);
            continue;
        }
        const QByteArray name = tokenNames[token - firstToken];
        QByteArray item = name;
        if (hasNumber(name)) {
            item += '=' + QByteArray::number(value.number);
        } else if (name == "EVENT") {
            item += '=' + QByteArray::number(value.time.event) + '/' + QByteArray::number(value.time.hour) + '/'
                + QByteArray::number(value.time.minute);
        } else if (name == "COMMENT") {
            // Building the array from pointer and size keeps NUL bytes that a plain C string
            // conversion would cut off.
            item += "='" + QByteArray(value.text.data, value.text.size) + '\'';
        }
        out += item + '@' + QByteArray::number(location.firstColumn);
    }
    return out.join(' ');
}
}

class LexerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before tokens() and then runs tokens() once per row. The column names and
    // types must match the QFETCH lines there. Expected strings use exactly one space between
    // items, as dump() joins them.
    void tokens_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("tokens");

        QTest::newRow("basic: weekday range and times") << QByteArray("Mo-Fr 08:00-18:00; Sa")
            << QByteArray("WEEKDAY=1@1 MINUS@3 WEEKDAY=5@4 INTEGER=8@7 COLON@9 INTEGER=0@10 MINUS@12 INTEGER=18@13 COLON@15 "
                          "INTEGER=0@16 NORMAL_RULE_SEPARATOR@18 WEEKDAY=6@20 EOF@22");
        // The number of digits decides the kind, not the value: "0800" is a four-digit time
        // although its number is 800, while "08" in the row above is an INTEGER.
        QTest::newRow("numbers: four-digit times") << QByteArray("0800-1800")
            << QByteArray("4DIGIT_TIME=800@1 MINUS@5 4DIGIT_TIME=1800@6 EOF@10");
        QTest::newRow("numbers: years") << QByteArray("2020-2021 1960 1959")
            << QByteArray("YEAR=2020@1 MINUS@5 YEAR=2021@6 YEAR=1960@11 4DIGIT_TIME=1959@16 EOF@20");
        // Borderline four-digit values: 2000 and 2100 are read as times, 2099 as a year. 0060 and
        // 2500 fit neither, since minute 60 and hour 25 do not exist, so they fall back to
        // INTEGER.
        QTest::newRow("numbers: classification order") << QByteArray("2000 2400 0060 2500 2099 2100 12345")
            << QByteArray("4DIGIT_TIME=2000@1 4DIGIT_TIME=2400@6 INTEGER=60@11 INTEGER=2500@16 YEAR=2099@21 4DIGIT_TIME=2100@26 "
                          "INTEGER=12345@31 EOF@36");
        // Too many digits still give one token, clamped to the largest 32-bit int instead of
        // wrapping around.
        QTest::newRow("numbers: saturation") << QByteArray("99999999999999")
            << QByteArray("INTEGER=2147483647@1 EOF@15");
        QTest::newRow("12h: am") << QByteArray("10am") << QByteArray("ALT_TIME_AM=10@1 EOF@5");
        QTest::newRow("12h: bare a and p") << QByteArray("7a 7p") << QByteArray("ALT_TIME_AM=7@1 ALT_TIME_PM=7@4 EOF@6");
        // The suffix joins the digits directly before it, here the minute. The hour arrives as a
        // plain INTEGER, so whoever reads the tokens has to apply the suffix to it.
        QTest::newRow("12h: minute before suffix") << QByteArray("10:30am")
            << QByteArray("INTEGER=10@1 COLON@3 ALT_TIME_AM=30@4 EOF@8");
        // The number stays as written. 12 p.m. gives 12, and conversion to 24 hours is not done at
        // this stage.
        QTest::newRow("12h: spaced dotted pm") << QByteArray("12 p.m.") << QByteArray("ALT_TIME_PM=12@1 EOF@8");
        QTest::newRow("12h: dotted forms") << QByteArray("1a.m 2am. 3 PM")
            << QByteArray("ALT_TIME_AM=1@1 ALT_TIME_AM=2@6 ALT_TIME_PM=3@11 EOF@15");
        QTest::newRow("12h: three digits take no suffix") << QByteArray("100am")
            << QByteArray("INTEGER=100@1 ALT_RANGE_SEP@4 INVALID@5 EOF@6");
        // A lone "a" is also a range separator. After a space it is taken as that, while "7a"
        // without a space is a time.
        QTest::newRow("12h: no space before a bare a") << QByteArray("10 a")
            << QByteArray("INTEGER=10@1 ALT_RANGE_SEP@4 EOF@5");
        QTest::newRow("separators: trailing semicolon") << QByteArray("Mo;") << QByteArray("WEEKDAY=1@1 EOF@4");
        QTest::newRow("separators: trailing comma") << QByteArray("Mo,") << QByteArray("WEEKDAY=1@1 EOF@4");
        // A separator right before a line feed yields no token, just like one at the end of input.
        // Columns run on across line feeds: "We" is at 9, not back at 1.
        QTest::newRow("separators: before line feed") << QByteArray("Mo;\nTu,\nWe")
            << QByteArray("WEEKDAY=1@1 WEEKDAY=2@5 WEEKDAY=3@9 EOF@11");
        // Only the comma followed by a space starts an additional rule here; a comma followed by a
        // tab or directly by a word stays COMMA.
        QTest::newRow("separators: comma kinds") << QByteArray("Mo,Tu, We,\tTh")
            << QByteArray("WEEKDAY=1@1 COMMA@3 WEEKDAY=2@4 ADDITIONAL_RULE_SEPARATOR@6 WEEKDAY=3@8 COMMA@10 WEEKDAY=4@12 EOF@14");
        QTest::newRow("separators: words") << QByteArray("Mo und Tu & We y Th et Fr、Sa")
            << QByteArray("WEEKDAY=1@1 ADDITIONAL_RULE_SEPARATOR@4 WEEKDAY=2@8 ADDITIONAL_RULE_SEPARATOR@11 WEEKDAY=3@13 "
                          "ADDITIONAL_RULE_SEPARATOR@16 WEEKDAY=4@18 ADDITIONAL_RULE_SEPARATOR@21 WEEKDAY=5@24 "
                          "ADDITIONAL_RULE_SEPARATOR@26 WEEKDAY=6@29 EOF@31");
        QTest::newRow("separators: fallback and slash") << QByteArray("Mo || Tu/We")
            << QByteArray("WEEKDAY=1@1 FALLBACK_SEPARATOR@4 WEEKDAY=2@7 SLASH@9 WEEKDAY=3@10 EOF@12");
        // The single space belongs to the keyword, which is why KEYWORD_DAY is reported at column
        // 10, where the space is, and not at 11.
        QTest::newRow("day keyword: one space") << QByteArray("easter +1 day")
            << QByteArray("EASTER@1 PLUS@8 INTEGER=1@9 KEYWORD_DAY@10 EOF@14");
        QTest::newRow("day keyword: plural") << QByteArray("PH -2 days")
            << QByteArray("PH@1 MINUS@4 INTEGER=2@5 KEYWORD_DAY@6 EOF@11");
        // Without exactly one space after the number the keyword is not recognised. The letters
        // are then read singly: "d" is invalid, "a" a range separator and "y" the word for "and".
        QTest::newRow("day keyword: two spaces") << QByteArray("1  day")
            << QByteArray("INTEGER=1@1 INVALID@4 ALT_RANGE_SEP@5 ADDITIONAL_RULE_SEPARATOR@6 EOF@7");
        QTest::newRow("day keyword: no space") << QByteArray("1day")
            << QByteArray("INTEGER=1@1 INVALID@2 ALT_RANGE_SEP@3 ADDITIONAL_RULE_SEPARATOR@4 EOF@5");
        // "von" and "Uhr" give no token but still move the column: 9 is at 5, and the end is at
        // 17, after "Uhr".
        QTest::newRow("skipped: filler words count for columns") << QByteArray("von 9 bis 17 Uhr")
            << QByteArray("INTEGER=9@5 ALT_RANGE_SEP@7 INTEGER=17@11 EOF@17");
        QTest::newRow("skipped: unicode spaces") << QByteArray("Mo\xC2\xA0Tu\xE3\x80\x80We\xE2\x80\xAFTh")
            << QByteArray("WEEKDAY=1@1 WEEKDAY=2@5 WEEKDAY=3@10 WEEKDAY=4@15 EOF@17");
        QTest::newRow("skipped: en continu") << QByteArray("en continu 10h")
            << QByteArray("INTEGER=10@12 ALT_TIME_SEP_OR_SUFFIX@14 EOF@15");
        // The text excludes the quotes, while the column is that of the opening quote.
        QTest::newRow("comment: plain with line feed and parentheses") << QByteArray("\"a (b)\nc\" off")
            << QByteArray("COMMENT='a (b)\nc'@1 STATE=4@11 EOF@14");
        QTest::newRow("comment: empty") << QByteArray("\"\"") << QByteArray("COMMENT=''@1 EOF@3");
        QTest::newRow("comment: typographic") << QByteArray("“geschlossen”")
            << QByteArray("COMMENT='geschlossen'@1 EOF@18");
        QTest::newRow("comment: typographic closed by a plain quote") << QByteArray("„zu\"")
            << QByteArray("COMMENT='zu'@1 EOF@7");
        // When the comment pattern fails, scanning falls back to single bytes, so each three-byte
        // quote becomes three INVALID tokens.
        QTest::newRow("comment: typographic cannot hold parentheses") << QByteArray("“a(b)”")
            << QByteArray("INVALID@1 INVALID@2 INVALID@3 ALT_RANGE_SEP@4 LPAREN@5 INVALID@6 RPAREN@7 INVALID@8 INVALID@9 "
                          "INVALID@10 EOF@11");
        QTest::newRow("comment: unclosed quote") << QByteArray("\"Mo") << QByteArray("INVALID@1 WEEKDAY=1@2 EOF@4");
        QTest::newRow("keywords: case folding") << QByteArray("MO-FR mo-fr Mo-Fr")
            << QByteArray("WEEKDAY=1@1 MINUS@3 WEEKDAY=5@4 WEEKDAY=1@7 MINUS@9 WEEKDAY=5@10 WEEKDAY=1@13 MINUS@15 WEEKDAY=5@16 EOF@18");
        QTest::newRow("keywords: dotted two-letter forms") << QByteArray("mo. mon.")
            << QByteArray("WEEKDAY=1@1 WEEKDAY=1@5 ALT_TIME_SEP@8 EOF@9");
        QTest::newRow("keywords: segunda-feira") << QByteArray("segunda-feira")
            << QByteArray("WEEKDAY=1@1 MINUS@8 WEEKDAY=1@9 EOF@14");
        QTest::newRow("keywords: states") << QByteArray("open closed unknown off fermé geschlossen")
            << QByteArray("STATE=1@1 STATE=2@6 STATE=3@13 STATE=4@21 STATE=2@25 STATE=2@32 EOF@43");
        QTest::newRow("keywords: events") << QByteArray("dawn sunrise sunset dusk")
            << QByteArray("EVENT=1/0/0@1 EVENT=2/0/0@6 EVENT=3/0/0@14 EVENT=4/0/0@21 EOF@25");
        QTest::newRow("keywords: holidays and dates") << QByteArray("PH SH feiertag week easter whitsun")
            << QByteArray("PH@1 SH@4 PH@7 KEYWORD_WEEK@16 EASTER@21 WHITSUN@28 EOF@35");
        // German month names are read since mappers write them ("März" was not a month before).
        QTest::newRow("keywords: months") << QByteArray("Jan feb. März mrt okt décembre")
            << QByteArray("MONTH=1@1 MONTH=2@5 MONTH=3@10 MONTH=3@16 MONTH=10@20 MONTH=12@24 EOF@33");
        QTest::newRow("russian: state with letters") << QByteArray("закрыто")
            << QByteArray("STATE=2@1 EOF@15");
        QTest::newRow("russian: capital letter is no keyword") << QByteArray("Зa")
            << QByteArray("INVALID@1 INVALID@2 ALT_RANGE_SEP@3 EOF@4");
        // "Пн" is the usual short form of Monday, read since mappers write it.
        QTest::newRow("russian: weekdays") << QByteArray("Пн Пон Вт Сб") << QByteArray("WEEKDAY=1@1 WEEKDAY=1@6 WEEKDAY=2@13 WEEKDAY=6@18 EOF@22");
        // Case folding covers Latin letters such as "MO" but not these Cyrillic ones. Each letter
        // is two bytes, hence six INVALID tokens.
        QTest::newRow("russian: upper case is not folded") << QByteArray("ПОН")
            << QByteArray("INVALID@1 INVALID@2 INVALID@3 INVALID@4 INVALID@5 INVALID@6 EOF@7");
        QTest::newRow("russian: dusk with one letter between") << QByteArray("сумерки сумеркы")
            << QByteArray("EVENT=4/0/0@1 EVENT=4/0/0@16 EOF@30");
        QTest::newRow("japanese: weekdays and separators") << QByteArray("月曜日～金 9時")
            << QByteArray("WEEKDAY=1@1 ALT_RANGE_SEP@10 WEEKDAY=5@13 INTEGER=9@17 ALT_TIME_SEP_OR_SUFFIX@18 EOF@21");
        QTest::newRow("typographic: dashes and colons") << QByteArray("10：00–12ː00")
            << QByteArray("INTEGER=10@1 ALT_TIME_SEP@3 INTEGER=0@6 MINUS@8 INTEGER=12@11 ALT_TIME_SEP@13 INTEGER=0@15 EOF@17");
        // The explicit size is needed because the constructor would otherwise stop at the NUL.
        // Each bad byte gives one INVALID, including the UTF-8 lead byte cut off by the end of
        // input.
        QTest::newRow("bad bytes: invalid UTF-8 and NUL") << QByteArray("\xff\x00\xC3", 3)
            << QByteArray("INVALID@1 INVALID@2 INVALID@3 EOF@4");
        QTest::newRow("bad bytes: NUL inside a comment") << QByteArray("\"a\0" "b\"", 5)
            << (QByteArray("COMMENT='a") + QByteArray(1, '\0') + "b'@1 EOF@6");
        // The literal is split after \x9C because a hex escape would otherwise take in the
        // following "a" as another digit. The ten bytes are a nine-byte comment and a NUL, which
        // is INVALID at column 10.
        QTest::newRow("bad bytes: NUL inside a typographic comment and after it")
            << QByteArray("\xE2\x80\x9C" "a\0" "b\xE2\x80\x9D\0", 10)
            << (QByteArray("COMMENT='a") + QByteArray(1, '\0') + "b'@1 INVALID@10 EOF@11");
        QTest::newRow("24/7") << QByteArray("24/7") << QByteArray("24_7@1 EOF@5");
        QTest::newRow("brackets") << QByteArray("Su[-1] (sunset)")
            << QByteArray("WEEKDAY=7@1 LBRACKET@3 MINUS@4 INTEGER=1@5 RBRACKET@6 LPAREN@8 EVENT=3/0/0@9 RPAREN@15 EOF@16");
        QTest::newRow("empty") << QByteArray("") << QByteArray("EOF@1");
    }
    void tokens()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, tokens);
        QCOMPARE(dump(input), tokens);
    }

    // Calling next() again after the end must keep returning 0 without moving the column, which
    // stays one past the last byte.
    void endOfInputRepeats()
    {
        Lexer lexer;
        QVERIFY(lexer.isValid());
        lexer.setInput("Mo", 2);
        SourceLocation location{1, 1};
        ParserValue value;
        QVERIFY(lexer.next(&value, &location) != 0);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(lexer.next(&value, &location), 0);
            QCOMPARE(location.firstColumn, 3);
        }
    }

    // The pipeline scans one buffer several times from different offsets.
    void inPlaceBufferIsLeftIntact()
    {
        QByteArray text("Mo 10:00 \"x\" Tu");
        // This copy shares its data with text only until the append below detaches text, so later
        // writes through text.data() cannot reach it.
        const QByteArray original = text;
        text.append('\0');
        text.append('\0');
        Lexer lexer;
        QVERIFY(lexer.isValid());
        // The length leaves out the two NUL bytes appended above.
        lexer.setBuffer(text.data(), int(original.size()));
        SourceLocation location{1, 1};
        ParserValue value;
        // Four calls read "Mo", "10", ":" and "00", so the input is released midway, with the
        // comment and "Tu" still unread.
        for (int i = 0; i < 4; ++i) {
            lexer.next(&value, &location);
        }
        lexer.releaseInput();
        // The comparison comes after the release, so it covers what the buffer holds once the
        // lexer has let go of it. left() drops the two added NUL bytes.
        QCOMPARE(text.left(original.size()), original);
    }
};

QTEST_GUILESS_MAIN(LexerTest)
#include "tst_lexer.moc"
