/*
 * Keeps a run as one vector of string values per tick, one value for each field, and turns it into
 * a short text and back. text writes a State field only on the first tick and when it changes, an
 * Event field only when it is non-empty, and gathers EveryTick fields into numbered rows of
 * values. parse rebuilds every tick from such text: State values carry over from the tick before,
 * Event values count as empty unless named, and EveryTick values come from the rows. An end line
 * closes the text with the tick count and the digest.
 */
#include "RunTrace.h"

#include <charconv>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace {

// Every-tick values per row, so the row for ticks 51 to 100 starts "51:".
constexpr std::size_t RowLength = 50;

// The whole string must be a number: "12x" fails because p stops short of end, and an empty string
// fails too.
bool readNumber(const std::string& s, std::size_t& v, int base = 10) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v, base);
    return ec == std::errc() && p == end && !s.empty();
}

// Pads to sixteen hex digits, as the end line expects: 0xff gives "00000000000000ff".
std::string hex16(std::uint64_t v) {
    char buf[16];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, 16);
    (void)ec;
    std::string s(buf, p);
    return std::string(16 - s.size(), '0') + s;
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) {
        w.push_back(s);
    }
    return w;
}

} // namespace

RunTrace::RunTrace(std::vector<Field> fields) : fields_(std::move(fields)) {}

void RunTrace::add(std::vector<std::string> values) {
    if (values.size() != fields_.size()) {
        throw std::invalid_argument("a tick needs a value for each field");
    }
    for (const std::string& v : values) {
        // text separates values by blanks and parse splits lines into words, so a blank inside a
        // value would split it into two words.
        if (v.find_first_of(" \t\n") != std::string::npos) {
            throw std::invalid_argument("a value holds a blank: " + v);
        }
    }
    ticks_.push_back(std::move(values));
}

std::vector<RunTrace::Difference> RunTrace::differences(std::size_t n,
                                                        const std::vector<std::string>& now) const {
    std::vector<Difference> out;
    const std::vector<std::string>& rec = tick(n);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        // A field missing from now compares as an empty value.
        const std::string& v = i < now.size() ? now[i] : std::string();
        if (rec[i] != v) {
            out.push_back({fields_[i].name, rec[i], v});
        }
    }
    return out;
}

std::string RunTrace::text(const std::vector<std::string>& header) const {
    std::ostringstream out;
    for (const std::string& h : header) {
        out << "# " << h << '\n';
    }
    std::vector<std::string> rows(fields_.size());
    for (std::size_t t = 0; t < ticks_.size(); ++t) {
        std::ostringstream line;
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            const std::string& v = ticks_[t][i];
            const Kind kind = fields_[i].kind;
            // The first tick counts as changed, so every State field gets a value there for parse
            // to carry forward.
            const bool changed = t == 0 || ticks_[t - 1][i] != v;
            if ((kind == Kind::State && changed) || (kind == Kind::Event && !v.empty())) {
                line << ' ' << fields_[i].name << '=' << v;
            } else if (kind == Kind::EveryTick) {
                rows[i] += ' ' + v;
            }
        }
        // A tick with nothing to name writes no line; parse rebuilds it from the tick before.
        if (!line.str().empty()) {
            out << t + 1 << line.str() << '\n';
        }
        // Rows are written after every 50th tick and after the last. For t = 99, first = 99 / 50 *
        // 50 + 1 = 51.
        if ((t + 1) % RowLength == 0 || t + 1 == ticks_.size()) {
            const std::size_t first = t / RowLength * RowLength + 1;
            for (std::size_t i = 0; i < fields_.size(); ++i) {
                if (fields_[i].kind == Kind::EveryTick) {
                    out << fields_[i].name << ' ' << first << ':' << rows[i] << '\n';
                    rows[i].clear();
                }
            }
        }
    }
    out << "end " << ticks_.size() << ' ' << hex16(digest) << '\n';
    return out.str();
}

std::optional<RunTrace> RunTrace::parse(const std::string& text, std::vector<Field> fields,
                                        std::string& error) {
    RunTrace trace(std::move(fields));
    const std::vector<Field>& fs = trace.fields_;
    auto fieldIndex = [&fs](const std::string& name) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < fs.size(); ++i) {
            if (fs[i].name == name) {
                return i;
            }
        }
        return std::nullopt;
    };

    // Per tick, what its line named; per every-tick field, its values by tick.
    std::vector<std::vector<std::pair<std::size_t, std::string>>> named;
    std::vector<std::vector<std::string>> rows(fs.size());
    std::optional<std::size_t> total;
    std::size_t lastTick = 0;
    std::istringstream in(text);
    std::size_t lineNo = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        const std::vector<std::string> w = words(line);
        // words never yields an empty word, so w[0][0] exists.
        if (w.empty() || w[0][0] == '#') {
            continue;
        }
        if (total) {
            return fail("text after the end line");
        }
        std::size_t n = 0;
        if (w[0] == "end") {
            std::size_t d = 0;
            if (w.size() != 3 || !readNumber(w[1], n) || !readNumber(w[2], d, 16)) {
                return fail("the end line is \"end <ticks> <digest>\"");
            }
            // The end may come after the last tick line, because ticks with nothing to name write
            // no line.
            if (n < lastTick) {
                return fail("the run ends at tick " + w[1] + ", before tick " +
                            std::to_string(lastTick));
            }
            total = n;
            trace.digest = d;
        } else if (readNumber(w[0], n)) {
            // Tick lines must come in strictly rising order.
            if (n <= lastTick) {
                return fail("tick " + w[0] + " does not come after tick " +
                            std::to_string(lastTick));
            }
            lastTick = n;
            named.resize(n);
            for (std::size_t k = 1; k < w.size(); ++k) {
                const std::size_t eq = w[k].find('=');
                const auto i =
                    eq == std::string::npos ? std::nullopt : fieldIndex(w[k].substr(0, eq));
                if (!i || fs[*i].kind == Kind::EveryTick) {
                    return fail("no field of a tick line: " + w[k]);
                }
                // named[n - 1] holds the pairs for tick n; tick numbers start at 1.
                named[n - 1].emplace_back(*i, w[k].substr(eq + 1));
            }
        } else {
            const auto i = fieldIndex(w[0]);
            if (!i || fs[*i].kind != Kind::EveryTick || w.size() < 2 || w[1].back() != ':' ||
                !readNumber(w[1].substr(0, w[1].size() - 1), n) || n != rows[*i].size() + 1) {
                return fail("neither a tick nor a row that goes on from the last: " + w[0]);
            }
            // Values start after the name and the label.
            rows[*i].insert(rows[*i].end(), w.begin() + 2, w.end());
        }
    }
    if (!total) {
        return fail("no end line");
    }
    // Quiet ticks after the last tick line get empty lists and take everything from the tick
    // before.
    named.resize(*total);
    // values lives across ticks, so State fields keep their last named value; before any tick
    // names one, it stays empty.
    std::vector<std::string> values(fs.size());
    for (std::size_t t = 0; t < *total; ++t) {
        for (std::size_t i = 0; i < fs.size(); ++i) {
            // Events belong to a single tick, so they are cleared before each tick's names are
            // applied.
            if (fs[i].kind == Kind::Event) {
                values[i].clear();
            } else if (fs[i].kind == Kind::EveryTick) {
                if (t >= rows[i].size()) {
                    return fail(fs[i].name + " has no value for tick " + std::to_string(t + 1));
                }
                values[i] = rows[i][t];
            }
        }
        for (const auto& [i, v] : named[t]) {
            values[i] = v;
        }
        trace.ticks_.push_back(values);
    }
    return trace;
}
