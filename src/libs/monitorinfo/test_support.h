// Helpers of the data-object tests: fixture documents and round trips.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <twtest/twtest.h>

namespace mitest {

inline std::string fixture(std::string const& name) { return twtest::read_file(std::string(MONITORINFO_TESTDATA) + "/" + name); }

// Reads the text into a fresh object and writes it again (no declaration).
template <class T>
std::string rewrite(std::string const& text) {
    T object;
    EXPECT_TRUE(object.fromXMLString(text)) << text;
    return object.toXMLString(false);
}

// Read, write, read, write: both writes must agree, and a document already in
// written form must come back unchanged.
template <class T>
void expectRoundTrip(std::string const& text) {
    std::string const first = rewrite<T>(text);
    EXPECT_EQ(rewrite<T>(first), first);
    EXPECT_EQ(first, text);
}

// The written form of an object as the root of a document.
template <class T>
std::string written(T const& object) {
    return object.toXMLString(false);
}

}  // namespace mitest
