#pragma once

// Reading a test tool's command line: a walk over the arguments that takes an option's value,
// and whole-text numbers.
//
//   ToolArguments args(argc, argv);
//   while (args.next()) {
//       if (args.option("--out", o.out)) {}
//       else if (args.option("--seconds", v)) { if (!parseNumber(v, o.seconds)) return "..."; }
//       else if (args.flag("--verbose")) o.verbose = true;
//       else return "unexpected argument " + args.current();
//   }

#include <sstream>
#include <string>

namespace platform::testing {

// The whole text as a number of that type.
template <class T> bool parseNumber(const std::string& text, T& into) {
    std::istringstream in(text);
    in >> into;
    return !in.fail() && in.peek() == std::char_traits<char>::eof();
}

class ToolArguments {
public:
    ToolArguments(int argc, char** argv) : argc_(argc), argv_(argv) {}

    // Moves to the next argument; false after the last.
    bool next() {
        if (++index_ >= argc_)
            return false;
        current_ = argv_[index_];
        return true;
    }
    const std::string& current() const { return current_; }

    // When the current argument is `name` and another follows, takes that one as its value.
    bool option(const char* name, std::string& value) {
        if (current_ != name || index_ + 1 >= argc_)
            return false;
        value = argv_[++index_];
        return true;
    }
    bool flag(const char* name) const { return current_ == name; }

private:
    int argc_;
    char** argv_;
    int index_ = 0;
    std::string current_;
};

} // namespace platform::testing
