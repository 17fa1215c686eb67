// The cost model of litehtml's selector matching, checked against a replay of that matching: the
// same recursion litehtml's elements make (a descendant combinator tries every ancestor until one
// matches, "~" every earlier sibling until one matches, ">" and "+" one element), counting each
// element test and each step through a parent's children.

#include "platform/webengine/HtmlStyleTree.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using platform::detail::HtmlStyleTree;

// A page in the replay's terms, built alongside the model's tree.
struct Node {
    int parent;
    std::string tag;
    std::string cls; // one class or none
    std::vector<int> children; // element children
    std::vector<int> slots;    // every child, text boxes as -1
};

struct Part {
    std::string tag; // "" for *
    std::string cls;
};

// A selector read right to left: parts[0] is the rightmost, combinators[k] stands left of parts[k].
struct Chain {
    std::vector<Part> parts;
    std::vector<char> combinators;
};

class Replay {
public:
    explicit Replay(const std::vector<Node>& nodes) : nodes_(nodes) {}

    // Each element tested with the selector, as litehtml styles a page, then once more where it
    // matched (a layout that changes the media rules tests those again).
    std::uint64_t styleAll(const Chain& chain, bool& matched) {
        tests_ = 0;
        matched = false;
        std::vector<int> matches;
        for (int e = 0; e < int(nodes_.size()); ++e)
            if (select(chain, 0, e)) {
                matched = true;
                matches.push_back(e);
            }
        for (const int e : matches)
            select(chain, 0, e);
        return tests_;
    }

private:
    bool test(const Part& part, int e) {
        ++tests_;
        const Node& node = nodes_[e];
        if (!part.tag.empty() && part.tag != node.tag)
            return false;
        if (part.cls.empty())
            return true;
        tests_ += node.cls.empty() ? 0 : 1; // litehtml compares the class with each of the element's
        return node.cls == part.cls;
    }

    bool select(const Chain& chain, std::size_t k, int e) {
        if (!test(chain.parts[k], e))
            return false;
        if (k + 1 == chain.parts.size())
            return true;
        const int parent = nodes_[e].parent;
        if (parent < 0)
            return false;
        switch (chain.combinators[k]) {
        case ' ':
            for (int a = parent; a >= 0; a = nodes_[a].parent)
                if (select(chain, k + 1, a))
                    return true;
            return false;
        case '>':
            return select(chain, k + 1, parent);
        case '+': {
            int previous = -1;
            for (const int slot : nodes_[parent].slots) {
                ++tests_; // a step through the children
                if (slot == e)
                    break;
                if (slot >= 0)
                    previous = slot;
            }
            return previous >= 0 && select(chain, k + 1, previous);
        }
        default: { // '~'
            bool found = false;
            for (const int slot : nodes_[parent].slots) {
                ++tests_;
                if (slot == e)
                    break;
                if (slot >= 0 && !found)
                    found = select(chain, k + 1, slot);
            }
            return found;
        }
        }
    }

    const std::vector<Node>& nodes_;
    std::uint64_t tests_ = 0;
};

std::string textOf(const Chain& chain) {
    std::string text;
    for (std::size_t k = chain.parts.size(); k-- > 0;) {
        const Part& part = chain.parts[k];
        text += part.tag.empty() ? "*" : part.tag;
        if (!part.cls.empty())
            text += "." + part.cls;
        if (k > 0)
            text += chain.combinators[k - 1] == ' ' ? std::string(" ") : std::string(" ") + chain.combinators[k - 1] + " ";
    }
    return text;
}

// Random small pages, each under random selectors of tags, classes and every combinator: where
// the model can tell what matches, it counts exactly what the replay does.
TEST(HtmlStyleTreeTest, TheCountIsWhatLitehtmlsMatchingDoes) {
    std::mt19937 random(20261215);
    const std::vector<std::string> tags{"div", "p", "z", "span"};
    const std::vector<std::string> classes{"", "", "a", "b"};
    int matching = 0, failing = 0;
    for (int page = 0; page < 60; ++page) {
        std::vector<Node> nodes;
        HtmlStyleTree tree;
        const int size = 2 + int(random() % 40);
        for (int i = 0; i < size; ++i) {
            const int parent = i == 0 ? -1 : int(random() % i);
            if (parent >= 0 && random() % 3 == 0) {
                const std::size_t boxes = 1 + random() % 3;
                tree.addText(parent, boxes);
                nodes[parent].slots.insert(nodes[parent].slots.end(), boxes, -1);
            }
            Node node{parent, tags[random() % tags.size()], classes[random() % classes.size()], {}, {}};
            const int index = tree.add(parent, node.tag);
            if (!node.cls.empty())
                tree.setAttribute(index, "class", node.cls);
            nodes.push_back(node);
            if (parent >= 0) {
                nodes[parent].children.push_back(i);
                nodes[parent].slots.push_back(i);
            }
        }
        Replay replay(nodes);
        for (int s = 0; s < 20; ++s) {
            Chain chain;
            const int parts = 1 + int(random() % 5);
            for (int k = 0; k < parts; ++k) {
                chain.parts.push_back({random() % 5 == 0 ? "" : tags[random() % tags.size()],
                                       classes[random() % classes.size()]});
                if (k + 1 < parts)
                    chain.combinators.push_back(" >+~"[random() % 4]);
            }
            bool matched = false;
            const std::uint64_t replayed = replay.styleAll(chain, matched);
            const std::string text = textOf(chain);
            SCOPED_TRACE(text);
            const std::uint64_t counted = tree.cost(text);
            EXPECT_EQ(counted, replayed);
            ++(matched ? matching : failing);
        }
    }
    EXPECT_GT(matching, 100);
    EXPECT_GT(failing, 100);
}

// The shapes that held the program: a descendant selector failing late costs C(depth, parts) per
// element, and "~" the same over siblings; the model counts that without doing it.
TEST(HtmlStyleTreeTest, LateFailingCombinatorsCountWhatTheyWouldCost) {
    HtmlStyleTree deep;
    int parent = deep.add(-1, "html");
    for (int i = 0; i < 150; ++i)
        parent = deep.add(parent, "div");
    EXPECT_GE(deep.cost("z div div div div div div"), 1'000'000'000ULL); // C(151, 7) is about 2.7e11
    EXPECT_LT(deep.cost("div"), 1000u);
    EXPECT_LT(deep.cost("div div"), 1000u) << "a walk stops at the first ancestor that matches";

    HtmlStyleTree wide;
    const int body = wide.add(-1, "body");
    for (int i = 0; i < 3000; ++i)
        wide.add(body, "p");
    EXPECT_GE(wide.cost("z ~ p ~ p ~ p"), 1'000'000'000ULL);
    EXPECT_LT(wide.cost("p + p"), 20'000'000u) << "'+' steps through the children before it";
    EXPECT_EQ(wide.cost("z ~ p ~ p ~ p ~ p ~ p ~ p ~ p ~ p"), HtmlStyleTree::kSaturated);
}

// What the model cannot decide (attribute values, pseudo-classes) is counted at its worst.
TEST(HtmlStyleTreeTest, UndecidedPartsCountAtTheirWorst) {
    HtmlStyleTree tree;
    int parent = tree.add(-1, "html");
    for (int i = 0; i < 40; ++i) {
        parent = tree.add(parent, "div");
        tree.setAttribute(parent, "title", "t");
        tree.setAttribute(parent, "class", "a b");
    }
    const std::uint64_t known = tree.cost("div div div div");
    for (const char* selector : {"[title=x] div div div", ":not(div) div div div", ":first-child div div div",
                                 "div:hover div div div"}) {
        SCOPED_TRACE(selector);
        EXPECT_GT(tree.cost(selector), 300 * known);
    }
    EXPECT_LT(tree.cost("[title] div div div"), 10 * known) << "an attribute that is there stops the walk";
    EXPECT_LT(tree.cost(".a .b div div"), 10 * known);
    EXPECT_GT(tree.cost(".c div div div"), 300 * known) << "a class no element has";
}

} // namespace
