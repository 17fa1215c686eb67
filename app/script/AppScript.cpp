/*
 * Turns script text into timed commands. parseLine() does the work for one line: it reads the
 * time, then the verb, then the verb's own arguments, and reports a fault as text instead of
 * throwing. parse() feeds it lines from a string, while load() takes commands already parsed by
 * AppScriptFile, which calls the same parseLine(). Both stop at the first fault and then return no
 * script.
 */
#include "app/script/AppScript.h"

#include "app/script/AppScriptFile.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

// The carriage return is stripped as well, so lines ending in CRLF parse like those ending in LF.
std::string trimmed(const std::string& s) {
    const auto begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return {};
    const auto end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

// The whole word must be a finite number: "1.5x" fails because strtod stops at the x, and "nan" or
// an overflowing "1e999" fails the finite test.
bool readNumber(std::istringstream& in, double& out) {
    std::string word;
    if (!(in >> word))
        return false;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return end != word.c_str() && *end == '\0' && std::isfinite(out);
}

// Consumes a word if there is one, so it belongs last in a check.
bool atEnd(std::istringstream& in) {
    std::string rest;
    return !(in >> rest);
}

} // namespace

// Counts durations, so a drag at 2.0 lasting 0.4 ends at 2.4 even if a later line starts at 2.1.
double AppScript::endTime() const {
    double end = 0;
    for (const auto& c : commands)
        end = std::max(end, c.time + c.duration);
    return end;
}

std::string AppScript::parseLine(const std::string& raw, int number, const std::string& fileName,
                                 std::optional<ScriptCommand>& command) {
    // Cleared first, so a blank line gives no command and no fault, and a faulty line cannot leave
    // an earlier command behind.
    command.reset();
    auto fail = [&](const std::string& why) {
        return "tuftin: " + fileName + " line " + std::to_string(number) + ": " + why;
    };
    const std::string line = trimmed(raw);
    if (line.empty() || line.front() == '#')
        return {};
    std::istringstream in(line);
    ScriptCommand c;
    c.line = number;
    if (!readNumber(in, c.time) || c.time < 0)
        return fail("a line starts with its time in seconds");
    std::string verb;
    if (!(in >> verb))
        return fail("a command follows the time");
    if (verb == "tap") {
        c.kind = ScriptCommand::Kind::tap;
        // The || chain evaluates left to right, which keeps the reads in the order the words are
        // written.
        if (!readNumber(in, c.from.x) || !readNumber(in, c.from.y) || !atEnd(in))
            return fail("tap takes x y");
    } else if (verb == "drag") {
        c.kind = ScriptCommand::Kind::drag;
        if (!readNumber(in, c.from.x) || !readNumber(in, c.from.y) || !readNumber(in, c.to.x) ||
            !readNumber(in, c.to.y) || !readNumber(in, c.duration) || c.duration < 0 || !atEnd(in))
            return fail("drag takes x1 y1 x2 y2 seconds");
    } else if (verb == "screenshot" || verb == "tap-title") {
        c.kind = verb == "screenshot" ? ScriptCommand::Kind::screenshot : ScriptCommand::Kind::tapTitle;
        std::string rest;
        // Takes the rest of the line rather than one word, so file names and titles may contain
        // spaces.
        std::getline(in, rest);
        c.text = trimmed(rest);
        if (c.text.empty())
            return fail(verb == "screenshot" ? "screenshot takes a file name" : "tap-title takes a title");
    } else if (verb == "type") {
        c.kind = ScriptCommand::Kind::type;
        // The text as written after one space, inner spaces and all.
        std::string rest;
        std::getline(in, rest);
        // Only the separator is dropped: two spaces before "hi" give " hi". The empty case is kept
        // apart because substr(1) would throw on it. Trailing blanks are already gone with the
        // trimmed line.
        c.text = rest.empty() ? rest : rest.substr(1);
        if (c.text.empty())
            return fail("type takes the text to type");
    } else if (verb == "key") {
        c.kind = ScriptCommand::Kind::key;
        if (!(in >> c.text) || !atEnd(in) || (c.text != "return" && c.text != "backspace" && c.text != "escape"))
            return fail("key takes return, backspace or escape");
    } else if (verb == "wait-idle" || verb == "resign" || verb == "activate") {
        c.kind = verb == "wait-idle" ? ScriptCommand::Kind::waitIdle
                 : verb == "resign"  ? ScriptCommand::Kind::resign
                                     : ScriptCommand::Kind::activate;
        if (!atEnd(in))
            return fail(verb + " takes nothing");
    } else {
        return fail("unknown command '" + verb + "'");
    }
    command = std::move(c);
    return {};
}

AppScript::Parsed AppScript::parse(const std::string& text, const std::string& fileName) {
    AppScript script;
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    while (std::getline(lines, raw)) {
        std::optional<ScriptCommand> command;
        // The number rises for blank and comment lines too, so faults name the line as an editor
        // counts it.
        if (auto fault = parseLine(raw, ++number, fileName, command); !fault.empty())
            return Parsed{std::nullopt, std::move(fault)};
        if (command)
            script.commands.push_back(std::move(*command));
    }
    return Parsed{std::move(script), {}};
}

AppScript::Parsed AppScript::load(const std::string& path) {
    AppScriptFile file;
    if (!file.open(path))
        return Parsed{std::nullopt, file.error()};
    AppScript script;
    ScriptCommand command;
    while (file.next(command))
        script.commands.push_back(std::move(command));
    // next() returns false both at the end and at a fault; only the error text tells them apart.
    if (!file.error().empty())
        return Parsed{std::nullopt, file.error()};
    return Parsed{std::move(script), {}};
}
