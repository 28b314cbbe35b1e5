// SPDX-License-Identifier: LGPL-2.1-or-later
// Not public API: the tokenizer of one parse run.
#ifndef VANTOR_LEXER_P_H
#define VANTOR_LEXER_P_H

#include "parservalue_p.h"

namespace Vantor {

/// How the lexer reads a number written with exactly four digits.
enum class FourDigits { Integer, Year, Time };

inline FourDigits classifyFourDigits(int value)
{
    if ((value >= 2001 && value <= 2099) || (value >= 1000 && value % 100 >= 60)) {
        return FourDigits::Year;
    }
    if (value <= 2400 && value % 100 < 60) {
        return FourDigits::Time;
    }
    return FourDigits::Integer;
}

class Lexer
{
public:
    Lexer();
    ~Lexer();
    Lexer(const Lexer &) = delete;
    Lexer &operator=(const Lexer &) = delete;

    /// False when the scanner state could not be allocated.
    bool isValid() const { return m_scanner != nullptr; }

    /// Scans a private copy of @p size bytes at @p data.
    void setInput(const char *data, int size);
    /// Scans @p size bytes at @p data in place. The two bytes after them must be zero, and the
    /// buffer must stay alive and writable until releaseInput(); its bytes are left as they were.
    void setBuffer(char *data, int size);
    /// As setBuffer(), for a buffer whose NUL bytes the caller has already turned into 0x01: its
    /// bytes as handed over are at @p unmasked, which must stay alive as long as the buffer, or
    /// null when it held no NUL. Nothing is scanned, copied or put back, so a caller that restarts
    /// many runs in one buffer pays for its NUL bytes once.
    void setMaskedBuffer(char *data, int size, const char *unmasked);
    /// True when the scanner ran out of memory: it has ended its input early, and what it read
    /// is not the whole text.
    bool hasFailed() const;
    /// Drops the current input; comment texts of this input are invalid afterwards.
    void releaseInput();

    /// The next token number (0 at the end of the input); fills @p value and advances @p location.
    int next(ParserValue *value, SourceLocation *location);

    void *scanner() const { return m_scanner; }

    /// Spellings whose reading depends on the rest of the value, as seen so far.
    enum Spelling : unsigned {
        TwoLetterSunday = 1, // "Di" and "Do": Tuesday and Thursday in German and Dutch, Sunday beside French, Spanish or Italian days
        RomanceWeekday = 2,
        TwoLetterMa = 4, // "Ma": Monday in Dutch and Finnish, Tuesday in French, Spanish and Italian
        NorthernWeekday = 8, // spellings only Dutch or Finnish use
    };
    unsigned spellings() const;
    /// Reads "Di" and "Do" as Sunday and "Ma" as Tuesday, as beside French, Spanish or Italian days.
    void setRomanceReading(bool romance);

private:
    void switchTo(char *data, int size);

    void *m_scanner = nullptr;
    void *m_buffer = nullptr;
};

}

#endif
