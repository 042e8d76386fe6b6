// Helpers of the data-object tests: fixture documents, round trips, tables of
// read-and-write cases, and the check that every printed text reads into the
// same element tree with an independent parser (xmllint).
#pragma once

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>
#include <tinyxml2.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <twtest/twtest.h>

#include "monitorinfo/xml.h"

namespace mitest {

inline std::string fixture(std::string const& name) { return twtest::read_file(std::string(MONITORINFO_TESTDATA) + "/" + name); }

// Canonical form of a tree (what xmllint's --c14n prints): no declaration,
// attributes sorted by name, every element as a start and an end tag, the
// canonical escapes. xmllint runs with --noblanks, so the indentation between
// elements is layout there as it is in a built tree.
inline void canonicalEscape(std::string& out, char const* text, bool attribute) {
    for (char const* p = text; *p; ++p) {
        switch (*p) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += attribute ? ">" : "&gt;"; break;
        case '"': out += attribute ? "&quot;" : "\""; break;
        case '\t': out += attribute ? "&#x9;" : "\t"; break;
        case '\n': out += attribute ? "&#xA;" : "\n"; break;
        case '\r': out += "&#xD;"; break;
        default: out += *p;
        }
    }
}

inline void canonical(std::string& out, tinyxml2::XMLNode const* node) {
    if (auto const* element = node->ToElement()) {
        out += "<";
        out += element->Name();
        std::vector<std::pair<std::string, std::string>> attributes;
        for (auto const* a = element->FirstAttribute(); a; a = a->Next()) attributes.emplace_back(a->Name(), a->Value());
        std::sort(attributes.begin(), attributes.end());
        for (auto const& [name, value] : attributes) {
            out += " " + name + "=\"";
            canonicalEscape(out, value.c_str(), true);
            out += "\"";
        }
        out += ">";
        for (auto const* child = element->FirstChild(); child; child = child->NextSibling()) canonical(out, child);
        out += "</";
        out += element->Name();
        out += ">";
    } else if (auto const* text = node->ToText()) {
        canonicalEscape(out, text->Value(), false);
    } else if (auto const* comment = node->ToComment()) {
        out += "<!--";
        out += comment->Value();
        out += "-->";
    }
}

inline std::string canonical(tinyxml2::XMLDocument const& doc) {
    std::string out;
    for (auto const* child = doc.FirstChildElement(); child; child = child->NextSiblingElement()) canonical(out, child);
    return out;
}

// xmllint's canonical form of the text; fails the test when xmllint is
// missing (scripts/install-deps.sh installs it) or rejects the text.
inline std::string xmllintCanonical(std::string const& text) {
    twtest::TempDir dir;
    std::string const path = dir / "printed.xml";
    twtest::write_file(path, text);
    std::string const command = "xmllint --nonet --noblanks --c14n '" + path + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot start xmllint";
        return {};
    }
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    int const status = ::pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 127)
        ADD_FAILURE() << "xmllint is needed (libxml2-utils, see scripts/install-deps.sh)";
    else if (WEXITSTATUS(status) != 0)
        ADD_FAILURE() << "xmllint rejected the printed text:\n" << out << "\n" << text;
    return out;
}

// The printed text read by xmllint gives the tree the document holds.
inline void expectSameTree(tinyxml2::XMLDocument const& doc, std::string const& printed) {
    EXPECT_EQ(xmllintCanonical(printed), canonical(doc)) << printed;
}

// Prints the document (no declaration) and checks the text with xmllint.
inline std::string printChecked(tw::XMLDocument const& doc) {
    std::string const text = doc.toString(false);
    expectSameTree(*doc.document(), text);
    return text;
}

// The written form of an object as the root of a document (without the
// declaration, which toXMLString(true) puts before the same text), checked
// by xmllint against the tree that was built.
template <class T>
std::string written(T const& object) {
    tw::XMLDocument doc;
    object.toXML(doc);
    std::string const text = printChecked(doc);
    EXPECT_EQ(object.toXMLString(false), text);
    EXPECT_EQ(object.toXMLString(true), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n" + text);
    return text;
}

// Reads the text into a fresh object and writes it again (no declaration).
template <class T>
std::string rewrite(std::string const& text) {
    T object;
    EXPECT_TRUE(object.fromXMLString(text)) << text;
    return written(object);
}

// Read, write, read, write: both writes must agree, and a document already in
// written form must come back unchanged.
template <class T>
void expectRoundTrip(std::string const& text) {
    std::string const first = rewrite<T>(text);
    EXPECT_EQ(rewrite<T>(first), first);
    EXPECT_EQ(first, text);
}

// What a fresh profile data object writes as a document root.
inline std::string const kFreshProfileData =
    "<ProfileData Version=\"2\" MinorVersion=\"0\">\n"
    "    <MeasuredXYZ Color=\"Red\"/>\n"
    "    <MeasuredXYZ Color=\"Green\"/>\n"
    "    <MeasuredXYZ Color=\"Blue\"/>\n"
    "    <MeasuredXYZ Color=\"White\"/>\n"
    "    <MeasuredXYZ Color=\"Black\"/>\n"
    "    <RedTargetCurve/>\n"
    "    <GreenTargetCurve/>\n"
    "    <BlueTargetCurve/>\n"
    "</ProfileData>\n";

// The text moved in by `levels` indentation levels, line by line.
inline std::string indent(std::string const& text, int levels) {
    std::string const pad(static_cast<std::size_t>(levels) * 4, ' ');
    std::string out;
    for (std::string const& line : twtest::lines(text)) out += pad + line + "\n";
    return out;
}

// One case of an object's table: the children of its element as read, what
// the object then holds, and the children it writes back (exact text, two
// levels of indentation below the element; empty when nothing is written).
template <class T>
struct Case {
    char const* name;
    std::string input;
    std::function<void(T const&)> check;
    std::string output;
};

// The object's element around written children: an empty-element tag when
// there are none.
inline std::string element(std::string const& open, std::string const& name, std::string const& children) {
    if (children.empty()) return "<" + open + "/>\n";
    return "<" + open + ">\n" + children + "</" + name + ">\n";
}

// Reads each case's input into a fresh object (or one made by `make`),
// checks it, then writes it. `open` is the written start tag's inside, for
// example `Name Version="1" MinorVersion="0"`.
template <class T>
void runCases(std::string const& name, std::string const& open, std::vector<Case<T>> const& cases,
              std::function<T()> make = [] { return T(); }) {
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        T object = make();
        ASSERT_TRUE(object.fromXMLString("<" + name + ">" + c.input + "</" + name + ">")) << c.input;
        if (c.check) c.check(object);
        EXPECT_EQ(written(object), element(open, name, c.output));
    }
}

}  // namespace mitest
