#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A run recorded tick by tick, each tick a row of named fields with short texts (no blanks),
// and the digest of the whole run. As text, the golden file of a recorded run:
//
//   # comment
//   <tick> <field>=<value> ...       the state fields that changed since the tick before
//                                    (all of them at tick 1) and the events of the tick
//   <field> <first tick>: <v> <v> .. an every-tick field, one value per tick from there on
//   end <ticks> <digest>             16 hex digits
//
// A tick that changed no state and had no event has no line. Only integers and hex digits
// go into the text, so it reads the same on every machine.
class RunTrace {
public:
    enum class Kind {
        State,     // holds until it changes
        Event,     // what happened in that tick; empty in the ticks without a mention
        EveryTick, // changes nearly every tick: written in rows of values
    };
    struct Field {
        std::string name;
        Kind kind;
    };
    // A field whose recorded value is not the one now.
    struct Difference {
        std::string field;
        std::string recorded;
        std::string now;
    };

    explicit RunTrace(std::vector<Field> fields);

    // The next tick's values, in the order of the fields.
    void add(std::vector<std::string> values);
    std::size_t ticks() const { return ticks_.size(); }
    // Tick 1 is the first.
    const std::vector<std::string>& tick(std::size_t n) const { return ticks_.at(n - 1); }
    const std::vector<Field>& fields() const { return fields_; }

    // The fields of tick n whose recorded values differ from now's, in field order.
    std::vector<Difference> differences(std::size_t n, const std::vector<std::string>& now) const;

    // The file's text; every line of header becomes a comment at its top.
    std::string text(const std::vector<std::string>& header) const;
    // Reads a text written by text() for these fields; nullopt with error set (naming the
    // line) when it is none.
    static std::optional<RunTrace> parse(const std::string& text, std::vector<Field> fields,
                                         std::string& error);

    std::uint64_t digest = 0;

private:
    std::vector<Field> fields_;
    std::vector<std::vector<std::string>> ticks_;
};
