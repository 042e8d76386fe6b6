/*
 * Checks the export form as text: each case is parsed, cleared in place and serialised again, then
 * compared with the expected JSON character for character, so spacing and member order count too.
 */
#include "model/target_export.h"

#include <gtest/gtest.h>

#include <pocketjson/parser.h>

namespace {

std::string cleared(char const* text) {
    pocketjson::Value target = pocketjson::parse(text, pocketjson::ParseOption());
    tw7::json::clearTargetForExport(target);
    return target.serialize(pocketjson::SerializeOption());
}

TEST(TargetExport, LeavesOutWhatOnlyThisInstallationUses) {
    struct Case {
        char const* target;
        char const* exported;
    } const cases[] = {
        {R"({"id":"t1","name":"A","applyingEmulation":"e","protection":true})", R"({"name":"A","protection":true})"},
        {R"({"name":"A","profileData":{"storedData":{"path":"p"}}})", R"({"name":"A"})"},
        {R"({"name":"A","profileData":{}})", R"({"name":"A"})"},
        {R"({"profileData":{"storedData":1,"concreteBinary":"AAA="}})", R"({"profileData":{"concreteBinary":"AAA="}})"},
        {R"({"profileData":{"concreteMeasuredData":{},"other":1}})", R"({"profileData":{"concreteMeasuredData":{},"other":1}})"},
        // A member that is no object is left to the target checks.
        {R"({"profileData":5})", R"({})"},
        {R"([1])", R"([1])"},
        {"null", "null"},
    };
    // All cases share this one line, so the input is streamed into the failure message to tell
    // them apart; EXPECT_EQ goes on with the next case after a mismatch.
    for (auto const& c : cases) EXPECT_EQ(cleared(c.target), c.exported) << c.target;
}

}  // namespace
