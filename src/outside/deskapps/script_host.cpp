// tw_script_host: stands where the script host of the image editor's control
// script would be. It takes the host's command line (options, -File <script>,
// then the command word and its arguments), checks the script file, and
// applies the control script's rules to a simulated image editor kept in the
// JSON state file named by TINTWISE_DESKAPPS_EDITOR:
//
//   {"registered": ["Photoshop.Application", "Photoshop.Application.60.1"],
//    "running": false, "version": "13.0", "documents": [],
//    "failing": ["Documents.Add"],    members that raise an automation error
//    "policyRefuses": false,          a policy that refuses every script
//    "hangMs": 0,                     a run that takes this long first
//    "runs": [[...], ...]}            every argument vector received (appended)
//
// Without the variable or the file, no editor is installed. The versioned
// colour and descriptor objects exist for the running version's object
// number (never for 0) or when listed under "registered".
//
// The exit status has eight bits here: the largest int (no version found)
// leaves as 255, other answers as they are up to 254.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pocketjson/parser.h"
#include "pocketjson/value.h"

using pocketjson::Value;

namespace {

// Kept apart from ordinary answers until finish() maps it. It is the largest 32-bit signed int, so
// plain clamping would turn it into 254 instead of 255.
constexpr long long kVersionNotFound = 2147483647;

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes above 127 become where char is signed.
std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Narrows the half-open range [b, e) from both ends. For a text of blanks only, b meets e and the
// result is empty.
std::string trim(std::string const& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return text.substr(b, e - b);
}

// Ends the process at once: std::_Exit runs no destructors and need not flush stdio, so printed
// text is flushed here and the editor state must have been saved before the call. The version
// marker is tested before the clamp. A count of 300 leaves as 254.
[[noreturn]] void finish(long long result) {
    std::fflush(stdout);
    if (result == kVersionNotFound) std::_Exit(255);
    std::_Exit(static_cast<int>(std::clamp<long long>(result, 0, 254)));
}

// An automation error inside a command function.
struct ComError {
    // Signed, so it prints as a negative decimal: 0x80040154, the class-not-registered code,
    // appears as -2147221164.
    long long hresult;
    std::string message;
};

// Holds the state file in memory for one run. The methods change state_ only, and nothing reaches
// the disk until save(). Unless the file held a JSON object, installed_ stays false, so running()
// is false and createApplication() throws.
class Editor {
public:
    explicit Editor(std::string file) : file_(std::move(file)) {
        if (file_.empty()) return;
        std::ifstream in(file_, std::ios::binary);
        if (!in) return;
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        state_ = pocketjson::parse(text, pocketjson::ParseOption());
        installed_ = state_.isObject();
    }

    bool installed() const { return installed_; }
    Value& state() { return state_; }

    // Writes a temporary file beside the state file and renames it over the old one, so a test
    // reading meanwhile finds either the old text or the new one. The process id in the name keeps
    // simultaneous runs from sharing a temporary file.
    void save() {
        if (!installed_) return;
        std::string const temp = file_ + ".tmp" + std::to_string(::getpid());
        {
            // The inner block closes the stream, and so flushes it, before the rename below.
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out << state_.serialize(pocketjson::SerializeOption());
        }
        std::rename(temp.c_str(), file_.c_str());
    }

    // Compares whole identifiers, case included: listing "Photoshop.Application.60.1" does not
    // register "Photoshop.Application.60".
    bool registered(std::string const& progId) const {
        for (auto const& v : state_["registered"].array())
            if (v.toString() == progId) return true;
        return false;
    }

    // Throws when the member is listed under "failing". Call it inside a guarded() body, since
    // nothing further out catches ComError, and before the change it stands for, so that a failing
    // member leaves that change undone.
    void failIf(std::string const& member) const {
        for (auto const& v : state_["failing"].array())
            if (v.toString() == member) throw ComError{-2147352567, "Exception occurred in " + member + "."};
    }

    // The running application, or nothing (the script's GetActiveObject).
    bool running() const { return installed_ && state_["running"].toBool(false); }

    void createApplication(std::string const& progId) {
        if (!installed_ || !registered(progId))
            throw ComError{-2147221164, "Retrieving the COM class factory for component " + progId + " failed."};
        // Only a fresh start empties the document list. Launching an editor that already runs
        // keeps its documents, so this test must come before "running" is set.
        if (!running()) state_["documents"] = Value(pocketjson::Type::Array);
        state_["running"] = true;
    }

    // Major and minor of Version; missing parts are empty.
    std::vector<std::string> versionParts() const {
        // Splits at each dot and yields at least one part: "13.0" gives "13" and "0", "13" gives
        // one part, "13." gives "13" and an empty part.
        std::vector<std::string> parts;
        std::string const text = state_["version"].toString();
        std::size_t start = 0;
        while (true) {
            std::size_t const dot = text.find('.', start);
            parts.push_back(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
            if (dot == std::string::npos) break;
            start = dot + 1;
        }
        return parts;
    }

    // Maps the application version to the number in versioned object names: 12.1 gives 55, 13 to
    // 15 give 60, 70 and 80, 16 gives 90, 17 gives 100. Everything else, 12.0 and non-numeric text
    // included, gives 0.
    long long objectVersion() const {
        auto parts = versionParts();
        long long major = parts.size() > 0 ? std::atoll(parts[0].c_str()) : 0;
        long long minor = parts.size() > 1 ? std::atoll(parts[1].c_str()) : 0;
        if (major == 12 && minor == 1) return 55;
        if (major >= 13 && major <= 15) return 60 + (major - 13) * 10;
        if (major >= 16) return 90 + (major - 16) * 10;
        return 0;
    }

    // Builds the identifier from the running version: kind "SolidColor" under version 13.0 gives
    // "Photoshop.SolidColor.60". It goes into "created" before the check, so refused attempts are
    // recorded too.
    void createVersioned(std::string const& kind) {
        long long const v = objectVersion();
        std::string const progId = "Photoshop." + kind + "." + std::to_string(v);
        state_["created"].push_back(Value(progId));
        if (registered(progId) || v != 0) return;
        throw ComError{-2147221005, "Retrieving the COM class factory for component " + progId + " failed."};
    }

    // Replaces a missing or non-array member with an empty array, so callers can index and append.
    // The reference points into state_, so changes through it are changes of the state.
    Value& documents() {
        if (!state_["documents"].isArray()) state_["documents"] = Value(pocketjson::Type::Array);
        return state_["documents"];
    }

    std::size_t count() { return documents().size(); }

    // index is zero-based and must be in range; the callers check that. The remaining documents
    // keep their order, and the removed one moves to "closed" together with its save option. The
    // failure check comes first, so a refused close leaves both lists as they were.
    void closeAt(std::size_t index, long long saveOption) {
        failIf("Document.Close");
        Value kept(pocketjson::Type::Array);
        Value closed;
        for (std::size_t i = 0; i < documents().size(); ++i) {
            if (i == index) closed = documents()[i];
            else kept.push_back(documents()[i]);
        }
        closed["saveOption"] = saveOption;
        state_["closed"].push_back(closed);
        state_["documents"] = kept;
    }

private:
    std::string file_;
    Value state_;
    bool installed_ = false;
};

double number(std::string const& text) {
    // The script converts culture-invariant: only a dot separates decimals.
    char* end = nullptr;
    double const d = std::strtod(text.c_str(), &end);
    // An empty text needs its own test: strtod converts nothing and leaves end at the terminator,
    // which looks like success. "1.5x" and "1,5" fail because end stops before the text does. The
    // error is thrown, so guarded() reports it and the run goes on to its normal end.
    if (text.empty() || !end || *end != '\0' || text.find(',') != std::string::npos)
        throw ComError{-2146233033, "Cannot convert value \"" + text + "\" to type \"System.Double\"."};
    return d;
}

// Unlike number(), a bad text ends the process here, skipping the final save in main. dispatch()
// therefore converts its integers before it touches the state.
long long integer(std::string const& text) {
    char* end = nullptr;
    long long const n = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || !end || *end != '\0') {
        // A failed cast outside the functions is a terminating error.
        std::printf("Cannot convert value \"%s\" to type \"System.Int32\".\n", text.c_str());
        finish(1);
    }
    return n;
}

// Accepts 0, 1, true and false in any letter case with blanks around them, so " TRUE " is true.
// Other texts end the process with status 1.
bool boolean(std::string const& value) {
    std::string const text = lower(trim(value));
    if (text == "0" || text == "false") return false;
    if (text == "1" || text == "true") return true;
    std::printf("Invalid Boolean argument: %s\n", value.c_str());
    finish(1);
}

void errorLines(ComError const& e, char const* numberLabel) {
    std::printf("%s%lld\nError Description: %s\n", numberLabel, e.hresult, e.message.c_str());
}

// One command function: its starting value, the calls, the error lines.
template <class F>
long long guarded(long long start, char const* numberLabel, F body) {
    // start is the answer when body throws a ComError; otherwise body's own value counts. The
    // bodies write 0LL and 1LL because all returns of a lambda without a declared return type must
    // have the same type.
    try {
        return body();
    } catch (ComError const& e) {
        errorLines(e, numberLabel);
        return start;
    }
}

// Counts bytes, not characters.
bool isCharId(std::string const& id) { return id.size() == 4; }

// Runs one command and returns the status for finish(). Command words match in any letter case,
// and a wrong number of arguments answers 1 without a message. Integers and Booleans are converted
// before guarded(), where a bad one ends the process; decimals are converted inside it, where a
// bad one prints error lines and yields the start value.
long long dispatch(Editor& ed, std::string const& command, std::vector<std::string> const& a) {
    std::string const word = lower(command);
    auto args = [&](std::size_t n) { return a.size() == n; };
    char const* kNumber = "Error Number: ";
    char const* kCode = "Error code: ";
    if (word == "launch") {
        if (!args(0)) return 1;
        return guarded(1, kNumber, [&] { ed.createApplication("Photoshop.Application"); return 0LL; });
    }
    if (word == "launchwithmajorver") {
        if (!args(1)) return 1;
        // Going through an integer normalises the text: "060" asks for "Photoshop.Application.60".
        long long const major = integer(a[0]);
        return guarded(1, kCode, [&] {
            ed.createApplication("Photoshop.Application." + std::to_string(major));
            return 0LL;
        });
    }
    if (word == "launchwithmajorandminorver") {
        if (!args(2)) return 1;
        long long const major = integer(a[0]), minor = integer(a[1]);
        return guarded(1, kNumber, [&] {
            ed.createApplication("Photoshop.Application." + std::to_string(major) + "." + std::to_string(minor));
            return 0LL;
        });
    }
    if (word == "quit") {
        if (!args(0)) return 1;
        if (!ed.running()) {
            std::printf("Failed to Get active object.\n");
            return 1;
        }
        return guarded(1, kNumber, [&] {
            // Checked before the state changes, so a failing quit leaves the editor running with
            // its documents open.
            ed.failIf("Application.Quit");
            ed.state()["running"] = false;
            ed.state()["documents"] = Value(pocketjson::Type::Array);
            return 0LL;
        });
    }
    if (word == "createdoc") {
        if (!args(7)) return 1;
        long long const mode = integer(a[4]), fill = integer(a[5]);
        return guarded(1, kNumber, [&] {
            // Converted before the running check, so a malformed number prints its error lines
            // even when no editor runs.
            double const width = number(a[0]), height = number(a[1]), resolution = number(a[2]);
            double const aspect = number(a[6]);
            if (!ed.running()) return 1LL;
            // Set before the failure check, so the ruler units stay changed even when adding the
            // document fails; main saves the state either way.
            ed.state()["rulerUnits"] = 1;
            ed.failIf("Documents.Add");
            Value doc(pocketjson::Type::Object);
            doc["width"] = width;
            doc["height"] = height;
            doc["resolution"] = resolution;
            doc["name"] = a[3];
            doc["mode"] = mode;
            doc["initialFill"] = fill;
            doc["pixelAspectRatio"] = aspect;
            // New documents go to the end of the list. closedoc, the fills and resizecanvas all
            // work on that last entry.
            ed.documents().push_back(doc);
            return 0LL;
        });
    }
    if (word == "closedoc") {
        if (!args(1)) return 1;
        long long const save = integer(a[0]);
        return guarded(1, kNumber, [&] {
            // The count test also keeps count() - 1 from wrapping around on an empty list.
            if (!ed.running() || ed.count() == 0) return 1LL;
            ed.closeAt(ed.count() - 1, save);
            return 0LL;
        });
    }
    if (word == "closedocwithindex") {
        if (!args(2)) return 1;
        long long const index = integer(a[0]), save = integer(a[1]);
        return guarded(1, kNumber, [&] {
            if (!ed.running()) return 1LL;
            long long const n = static_cast<long long>(ed.count());
            // The command counts from 1 while closeAt() counts from 0: with three documents, 3
            // closes entry 2. The comparison is done on signed values, before the cast, so a
            // negative index is rejected and not turned into a huge one.
            if (index < 1 || index > n) return 1LL;
            ed.closeAt(static_cast<std::size_t>(index - 1), save);
            return 0LL;
        });
    }
    if (word == "closedocswithname") {
        if (!args(2)) return 1;
        long long const save = integer(a[1]);
        std::string const wanted = lower(a[0]);
        long long ret = 1;
        if (!ed.running()) return 1;
        // Runs from the last document to the first because closing one shifts the later ones down.
        // With the names a, b, a it closes position 3, then position 1, and neither step disturbs
        // a position still to be visited.
        for (long long i = static_cast<long long>(ed.count()); i >= 1; --i) {
            if (lower(ed.documents()[static_cast<std::size_t>(i - 1)]["name"].toString()) != wanted) continue;
            // Passing ret as the starting value keeps an earlier success: once one document has
            // closed the answer stays 0. It is 1 when no name matches or no close succeeds.
            ret = guarded(ret, kNumber, [&] {
                ed.closeAt(static_cast<std::size_t>(i - 1), save);
                return 0LL;
            });
        }
        return ret;
    }
    if (word == "getdocscount") {
        if (!args(0)) return 1;
        // Starts from 0, not 1, since the status is the count itself: an automation error reads as
        // no documents, told apart only by the printed lines.
        return guarded(0, kNumber, [&] {
            if (!ed.running()) return 0LL;
            ed.failIf("Documents.Count");
            return static_cast<long long>(ed.count());
        });
    }
    if (word == "getmajorversion" || word == "getminorversion") {
        if (!args(0)) return 1;
        if (!ed.running()) return kVersionNotFound;
        auto parts = ed.versionParts();
        std::size_t const at = word == "getmajorversion" ? 0 : 1;
        // Version "13" has a major part but no minor one, and "13." has an empty minor one. Both
        // give the not-found answer for the minor version, whereas "13.0" gives 0.
        if (parts.size() <= at || parts[at].empty()) return kVersionNotFound;
        return std::atoll(parts[at].c_str());
    }
    if (word == "fillselectionwithcmyk" || word == "fillselectionwithrgb") {
        bool const cmyk = word == "fillselectionwithcmyk";
        if (!args(cmyk ? 4 : 3)) return 1;
        return guarded(1, kCode, [&] {
            Value values(pocketjson::Type::Array);
            for (auto const& x : a) values.push_back(Value(number(x)));
            if (!ed.running() || ed.count() == 0) return 1LL;
            // Comes before the failure check, so the colour object is listed under "created" even
            // when the fill then fails.
            ed.createVersioned("SolidColor");
            ed.failIf("Selection.Fill");
            Value fill(pocketjson::Type::Object);
            fill[cmyk ? "cmyk" : "rgb"] = values;
            ed.documents()[ed.count() - 1]["fills"].push_back(fill);
            return 0LL;
        });
    }
    if (word == "applysoftproof") {
        if (!args(6)) return 1;
        // a[0] and a[2], the profile and the intent, stay text; the intent's length is checked
        // only after the descriptor object has been created.
        bool const preserve = boolean(a[1]), blackPoint = boolean(a[3]), paperWhite = boolean(a[4]),
                   inkBlack = boolean(a[5]);
        return guarded(1, kCode, [&] {
            if (!ed.running()) return 1LL;
            ed.createVersioned("ActionDescriptor");
            if (!isCharId(a[2])) throw ComError{-2147220262, "Illegal argument: the identifier is not 4 characters."};
            ed.failIf("ExecuteAction");
            Value proof(pocketjson::Type::Object);
            proof["profile"] = a[0];
            proof["preserve"] = preserve;
            proof["intent"] = a[2];
            proof["blackPointCompensation"] = blackPoint;
            proof["paperWhite"] = paperWhite;
            proof["inkBlack"] = inkBlack;
            // Stored on the editor, not on a document, so it needs no open document and replaces
            // the previous setup.
            ed.state()["proofSetup"] = proof;
            return 0LL;
        });
    }
    if (word == "resizecanvas") {
        if (!args(3)) return 1;
        long long const anchor = integer(a[2]);
        return guarded(1, kNumber, [&] {
            double const width = number(a[0]), height = number(a[1]);
            if (!ed.running() || ed.count() == 0) return 1LL;
            ed.failIf("Document.ResizeCanvas");
            Value canvas(pocketjson::Type::Object);
            canvas["width"] = width;
            canvas["height"] = height;
            canvas["anchor"] = anchor;
            // Kept apart from the document's own "width" and "height", which stay as created; a
            // second resize replaces the first.
            ed.documents()[ed.count() - 1]["canvas"] = canvas;
            return 0LL;
        });
    }
    std::printf("No matching function found.\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> all(argv + 1, argv + argc);
    std::optional<std::string> script;
    std::string policy;
    std::size_t i = 0;
    // Reads host options up to -File and leaves i at the command word. For -ExecutionPolicy Bypass
    // -File s.ps1 launch, -File is at 2 and i becomes 4, the place of launch. Later words belong
    // to the script, even if they look like options.
    for (; i < all.size(); ++i) {
        std::string const option = lower(all[i]);
        if (option == "-file") {
            if (i + 1 < all.size()) script = all[i + 1];
            i += 2;
            break;
        }
        // The increment consumes the value, so it is not read as an option itself.
        if (option == "-executionpolicy" && i + 1 < all.size()) policy = lower(all[++i]);
    }
    if (!script) {
        std::printf("-File is required.\n");
        return 64;
    }
    std::ifstream in(*script, std::ios::binary);
    // The size test demands a name before the extension; ".ps1" alone does not pass.
    bool const ps1 = script->size() > 4 && lower(script->substr(script->size() - 4)) == ".ps1";
    if (!in || !ps1) {
        std::printf("The argument '%s' to the -File parameter does not exist. Provide the path to an existing "
                    "'.ps1' file as an argument to the -File parameter.\n",
                    script->c_str());
        return 64;
    }
    // When -File is the last word, i is one past the end of the list; the minimum keeps the
    // iterator within it.
    std::vector<std::string> const rest(all.begin() + static_cast<long>(std::min(i, all.size())), all.end());

    char const* file = std::getenv("TINTWISE_DESKAPPS_EDITOR");
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    Editor editor(file ? file : "");
    if (editor.installed()) {
        Value run(pocketjson::Type::Array);
        for (auto const& a : all) run.push_back(Value(a));
        editor.state()["runs"].push_back(run);
        // Saved before the wait and the policy check, so a run that is killed while hanging, or
        // refused, still shows up under "runs".
        editor.save();
        long long const hang = editor.state()["hangMs"].toInt64(0);
        if (hang > 0) std::this_thread::sleep_for(std::chrono::milliseconds(hang));
        // Without an -ExecutionPolicy option the policy is empty, and the script is refused like
        // under any value other than these two.
        if (editor.state()["policyRefuses"].toBool(false) || (policy != "bypass" && policy != "unrestricted")) {
            std::printf("File %s cannot be loaded because running scripts is disabled on this system.\n"
                        "    + CategoryInfo          : SecurityError: (:) [], PSSecurityException\n"
                        "    + FullyQualifiedErrorId : UnauthorizedAccess\n",
                        script->c_str());
            finish(1);
        }
    }
    if (rest.empty()) {
        std::printf("No matching function found.\n");
        finish(1);
    }
    std::vector<std::string> const args(rest.begin() + 1, rest.end());
    long long const result = dispatch(editor, rest[0], args);
    // Must precede finish(), which runs no destructors. Failed commands are saved too, along with
    // whatever they changed before failing.
    editor.save();
    finish(result);
}
