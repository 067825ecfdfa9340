#include "launch/posix/json_object.h"

namespace launch::json {

namespace {

// Deeper nesting than any manifest has is refused rather than followed down the stack.
constexpr int kMaxDepth = 512;

using Strings = std::map<std::string, std::string>;

void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// A recursive descent over the text, which it never changes.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    std::optional<Strings> topObject()
    {
        Strings strings;
        skipSpace();
        if (!object(0, &strings))
            return std::nullopt;
        skipSpace();
        if (m_at != m_text.size())
            return std::nullopt;
        return strings;
    }

private:
    bool atEnd() const { return m_at >= m_text.size(); }
    unsigned char peek() const { return atEnd() ? 0 : static_cast<unsigned char>(m_text[m_at]); }

    bool take(char c)
    {
        if (atEnd() || m_text[m_at] != c)
            return false;
        ++m_at;
        return true;
    }

    void skipSpace()
    {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++m_at;
    }

    // Any value, read past; strings of a member of the top object are kept in `strings`.
    bool value(int depth)
    {
        if (depth > kMaxDepth)
            return false;
        switch (peek()) {
        case '{':
            return object(depth, nullptr);
        case '[':
            return array(depth);
        case '"': {
            std::string ignored;
            return string(ignored);
        }
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            return number();
        }
    }

    bool object(int depth, Strings* strings)
    {
        if (!take('{'))
            return false;
        skipSpace();
        if (take('}'))
            return true;
        do {
            skipSpace();
            std::string name;
            if (!string(name))
                return false;
            skipSpace();
            if (!take(':'))
                return false;
            skipSpace();
            if (strings && peek() == '"') {
                std::string text;
                if (!string(text))
                    return false;
                (*strings)[name] = std::move(text);
            } else {
                if (!value(depth + 1))
                    return false;
                if (strings)
                    strings->erase(name);
            }
            skipSpace();
        } while (take(','));
        return take('}');
    }

    bool array(int depth)
    {
        if (!take('['))
            return false;
        skipSpace();
        if (take(']'))
            return true;
        do {
            skipSpace();
            if (!value(depth + 1))
                return false;
            skipSpace();
        } while (take(','));
        return take(']');
    }

    bool literal(std::string_view word)
    {
        if (m_text.substr(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        return true;
    }

    bool digits()
    {
        const std::size_t from = m_at;
        while (peek() >= '0' && peek() <= '9')
            ++m_at;
        return m_at > from;
    }

    bool number()
    {
        take('-');
        if (!take('0') && !(peek() >= '1' && peek() <= '9' && digits()))
            return false;
        if (take('.') && !digits())
            return false;
        if (take('e') || take('E')) {
            if (!take('+'))
                take('-');
            if (!digits())
                return false;
        }
        return true;
    }

    bool hexQuad(char32_t& unit)
    {
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const unsigned char c = peek();
            const int digit = c >= '0' && c <= '9' ? c - '0'
                : c >= 'a' && c <= 'f'             ? c - 'a' + 10
                : c >= 'A' && c <= 'F'             ? c - 'A' + 10
                                                   : -1;
            if (digit < 0)
                return false;
            unit = unit << 4 | char32_t(digit);
            ++m_at;
        }
        return true;
    }

    // "\uXXXX", with its low half after it where it is the high half of a surrogate pair.
    bool unicodeEscape(std::string& out)
    {
        char32_t unit;
        if (!hexQuad(unit) || (unit >= 0xDC00 && unit <= 0xDFFF))
            return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            char32_t low;
            if (!take('\\') || !take('u') || !hexQuad(low) || low < 0xDC00 || low > 0xDFFF)
                return false;
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(out, unit);
        return true;
    }

    // One character as UTF-8 encodes it, copied whole; false for bytes that are not UTF-8.
    bool utf8Character(std::string& out)
    {
        const unsigned char lead = peek();
        // How many bytes follow the lead byte, as its value says (RFC 3629).
        const int following = lead < 0x80  ? 0
            : lead >= 0xC2 && lead <= 0xDF ? 1
            : lead >= 0xE0 && lead <= 0xEF ? 2
            : lead >= 0xF0 && lead <= 0xF4 ? 3
                                           : -1;
        if (following < 0)
            return false;
        char32_t code = lead & (0x7F >> following);
        const std::size_t from = m_at++;
        for (int i = 0; i < following; ++i) {
            const unsigned char next = peek();
            if ((next & 0xC0) != 0x80)
                return false;
            code = code << 6 | (next & 0x3F);
            ++m_at;
        }
        const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (code < least[following] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        out.append(m_text.substr(from, m_at - from));
        return true;
    }

    bool string(std::string& out)
    {
        if (!take('"'))
            return false;
        for (;;) {
            if (atEnd())
                return false;
            const unsigned char c = peek();
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c != '\\') {
                if (!utf8Character(out))
                    return false;
                continue;
            }
            ++m_at;
            const unsigned char escaped = peek();
            ++m_at;
            switch (escaped) {
            case '"':
            case '\\':
            case '/':
                out += char(escaped);
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u':
                if (!unicodeEscape(out))
                    return false;
                break;
            default:
                return false;
            }
        }
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

} // namespace

std::optional<Strings> ObjectStrings(std::string_view text)
{
    return Reader(text).topObject();
}

} // namespace launch::json
