#pragma once
// How a search text is read; the numbers are the expression types of the search parameters and of the
// library's expression combo.
namespace SEEKWELL {

enum ExpressionType {
    EXPR_PLAIN_TEXT = 0,      // the text as it stands
    EXPR_WHOLE_WORDS = 1,     // the text, not inside a longer word
    EXPR_WILDCARDS = 2,       // * any run of characters within a line, ? one character
    EXPR_BOOST = 3,           // a regular expression in Perl syntax (the engine's own name)
    EXPR_REGEX = 4,           // a regular expression, matched within lines
    EXPR_ANY_WORD = 5,        // any of the words (blank-separated, quotes group)
    EXPR_ALL_WORDS = 6,       // every one of the words somewhere in the file
    EXPR_WORD_START = 7,      // words that start with the text
    EXPR_PRESET = 8,          // a named preset of the configuration
    EXPR_REGEX_LINES = 9,     // a regular expression whose "." also matches line breaks
    EXPR_PHRASE = 10,         // the words in order with any blanks or line breaks between them
    EXPR_TYPE_COUNT = 11
};

} // namespace SEEKWELL
