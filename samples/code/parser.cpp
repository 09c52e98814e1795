// A tiny expression parser used as sample content.
#include <string>
#include <vector>

// value carries meaning for Number tokens only; the operators and End keep 0.
struct Token {
    enum Kind { Number, Plus, Minus, Times, End } kind;
    double value = 0;
};

// "2+3" gives Number 2, Plus, Number 3, End. End closes the list even for an empty text.
std::vector<Token> Tokenize(const std::string& text)
{
    std::vector<Token> tokens;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') tokens.push_back({Token::Plus});
        else if (c == '-') tokens.push_back({Token::Minus});
        else if (c == '*') tokens.push_back({Token::Times});
        else if (c >= '0' && c <= '9') tokens.push_back({Token::Number, double(c - '0')});
    }
    tokens.push_back({Token::End});
    return tokens;
}
