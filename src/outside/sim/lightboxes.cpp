// The world's light boxes: their lamps, the protocol they speak and their
// faults. Kept apart from the monitors, under a lock of their own.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "pocketjson/parser.h"
#include "pocketjson/serializer.h"
#include "pocketjson/value.h"
#include "twsim/twsim_lightboxes.h"
#include "twsim/world.hpp"

namespace {

// One simulated box. Level runs from 0 to 100, because both ways of setting it clamp. Reply holds
// bytes answered but not yet read, and commands records each write as the box received it,
// including those it ignores.
struct Box {
    std::string serial;
    std::string chipSerial;  // what the chip reports; the serial unless told
    int32_t level = 50;
    double minLuminance = 0, maxLuminance = 2000, gamma = 1;
    std::string fault = "none";
    char mode = 0;
    std::deque<uint8_t> reply;
    std::vector<std::string> commands;
};

// The lock guards the vector and each Box in it. A pointer from find points into the vector, so it
// may be used only while the lock is held and until a box is added, erased or moved. A null serial
// finds nothing, which the callers report as not registered.
struct Boxes {
    std::mutex lock;
    std::vector<Box> boxes;  // enumeration order

    Box* find(char const* serial) {
        if (!serial) return nullptr;
        for (Box& b : boxes)
            if (b.serial == serial) return &b;
        return nullptr;
    }
};

// Created on first use and never deleted, so code that still runs during static destruction at
// exit finds a live lock and list.
Boxes& world() {
    static auto* boxes = new Boxes();
    return *boxes;
}

bool knownFault(std::string const& f) {
    for (char const* k : {"none", "silent", "wrongReply", "shortWrite", "shortRead", "failOpen", "refuseRemote"})
        if (f == k) return true;
    return false;
}

// Does nothing without a buffer, so callers may pass null or a size of zero. A text that doesn't
// fit is cut and still terminated.
void say(char* error, uint32_t size, std::string const& text) {
    if (error && size) std::snprintf(error, size, "%s", text.c_str());
}

// Queues behind any unread bytes, so the answers to several writes are read back in the order of
// the writes.
void answer(Box& box, std::string const& text) { box.reply.insert(box.reply.end(), text.begin(), text.end()); }

// What a box does with one write.
void receive(Box& box, std::string const& command) {
    // Recorded before it is examined, so unknown and cut commands show up in the list as well.
    // Each write must hold exactly one whole command: pieces spread over two writes are not
    // joined.
    box.commands.push_back(command);
    if (command == "<T>") {
        answer(box, box.fault == "wrongReply" ? "<?>" : "<!>");
    } else if (command == "<R>") {
        box.mode = 'R';
    } else if (command == "<N>") {
        box.mode = 'N';
    } else if (command == "<S>") {
        char text[32];
        // The level is padded to three digits, so the answer has a fixed length of 22 characters:
        // level 50 gives <S050, sixteen zeros and the closing bracket.
        std::snprintf(text, sizeof text, "<S%03d%s>", box.level, "0000000000000000");
        // Only the two query commands queue an answer. Setting the mode or the level is silent,
        // and a caller that reads after one of those gets zero bytes.
        answer(box, text);
    } else if (command.size() == 7 && command.compare(0, 2, "<H") == 0 && command[5] == '1' && command[6] == '>' &&
               std::all_of(command.begin() + 2, command.begin() + 5, [](char c) { return c >= '0' && c <= '9'; })) {
        // The digit check above keeps std::stoi from throwing. <H0501> sets level 50, and <H9991>
        // is taken as 100. A command of another length, or with another character before the
        // bracket, leaves the level alone.
        box.level = std::min(100, std::stoi(command.substr(2, 3)));
    }
}

}  // namespace

namespace tws {

// Scales a fixed white chromaticity to the luminance of the box: at y = 110, X is about 106.07 and
// Z about 90.76. An unknown serial gives the caller's fallback value. This takes the boxes' lock
// and not the world's, so it can run with the world locked. Code holding the boxes' lock must not
// then take the world's lock, or the two orders could deadlock.
Xyz lightBoxXyz(std::string const& serial, Xyz const& otherwise) {
    double y = 0;
    if (tws_lightbox_luminance(serial.c_str(), &y) != TWS_OK) return otherwise;
    constexpr double x50 = 0.3457, y50 = 0.3585;
    return Xyz{x50 / y50 * y, y, (1 - x50 - y50) / y50 * y};
}

}  // namespace tws

extern "C" {

int32_t tws_place_sensor_on_lightbox(char const* sensorId, char const* serial) {
    tws::World& w = tws::World::get();
    std::lock_guard guard(w.lock());
    tws::Sensor* s = sensorId ? w.sensor(sensorId) : nullptr;
    if (!s) return TWS_E_NOT_REGISTERED;
    // The serial is stored without looking for the box, so a sensor can be placed before its box
    // is added. A null serial takes the sensor off.
    s->onLightBox = serial ? serial : "";
    return TWS_OK;
}

int32_t tws_lightbox_add(char const* json, char* error, uint32_t size) {
    std::string why;
    pocketjson::Value v;
    if (!json || !pocketjson::parse(v, json, pocketjson::ParseOption(0), &why) || !v.isObject()) {
        say(error, size, "light box: not a JSON object " + why);
        return TWS_E_INVALID_ARGUMENT;
    }
    // Built completely before the lock is taken and added only at the end, so a refused
    // description leaves the list untouched.
    Box box;
    for (auto const& [key, value] : v.object()) {
        if (key == "serial") {
            box.serial = value.toString();
        } else if (key == "level") {
            box.level = std::clamp(value.toInt(50), 0, 100);
        } else if (key == "luminance") {
            box.minLuminance = value["min"].toDouble(0);
            box.maxLuminance = value["max"].toDouble(2000);
            box.gamma = value["gamma"].toDouble(1);
        } else if (key == "chipSerial") {
            box.chipSerial = value.toString();
        } else if (key == "fault") {
            box.fault = value.toString();
        } else {
            say(error, size, "light box: unknown member \"" + key + "\"");
            return TWS_E_INVALID_ARGUMENT;
        }
    }
    // Done after the loop because the members may come in either order, and the serial may not be
    // known yet when the loop ends its first turn.
    if (box.chipSerial.empty()) box.chipSerial = box.serial;
    if (box.serial.empty() || !knownFault(box.fault)) {
        say(error, size, "light box: a serial and a known fault are needed");
        return TWS_E_INVALID_ARGUMENT;
    }
    Boxes& w = world();
    std::lock_guard guard(w.lock);
    // Checked under the same lock as the push, so two threads can't both add one serial. Serials
    // must be unique, since the other calls pick a box by serial alone.
    if (w.find(box.serial.c_str())) {
        say(error, size, "light box: serial " + box.serial + " is present");
        return TWS_E_INVALID_ARGUMENT;
    }
    w.boxes.push_back(std::move(box));
    return TWS_OK;
}

int32_t tws_lightbox_remove(char const* serial) {
    Boxes& w = world();
    std::lock_guard guard(w.lock);
    Box* box = w.find(serial);
    if (!box) return TWS_E_NOT_REGISTERED;
    // The pointer difference is the index of the box. Boxes behind it move down by one, which also
    // changes the index that tws_lightbox_wire_open expects for them.
    w.boxes.erase(w.boxes.begin() + (box - w.boxes.data()));
    return TWS_OK;
}

void tws_lightbox_clear(void) {
    Boxes& w = world();
    std::lock_guard guard(w.lock);
    w.boxes.clear();
}

int32_t tws_lightbox_move(char const* serial, uint32_t position) {
    Boxes& w = world();
    std::lock_guard guard(w.lock);
    Box* box = w.find(serial);
    if (!box) return TWS_E_NOT_REGISTERED;
    // Taken out before the erase, which would destroy it or overwrite it with its neighbours.
    Box moved = std::move(*box);
    w.boxes.erase(w.boxes.begin() + (box - w.boxes.data()));
    // The position counts in the list without the moved box, and anything past the end means last.
    // With A, B, C, moving A to 1 gives B, A, C, and moving A to 9 gives B, C, A.
    w.boxes.insert(w.boxes.begin() + std::min<std::size_t>(position, w.boxes.size()), std::move(moved));
    return TWS_OK;
}

int32_t tws_lightbox_set_fault(char const* serial, char const* fault) {
    Boxes& w = world();
    std::lock_guard guard(w.lock);
    Box* box = w.find(serial);
    if (!box) return TWS_E_NOT_REGISTERED;
    // Comes after the search, so an unknown serial is reported ahead of a bad fault name. The new
    // fault applies from the next wire call, and bytes already queued stay until a read or an open
    // drops them.
    if (!fault || !knownFault(fault)) return TWS_E_INVALID_ARGUMENT;
    box->fault = fault;
    return TWS_OK;
}

int32_t tws_lightbox_level(char const* serial, int32_t* level) {
    Boxes& w = world();
    std::lock_guard guard(w.lock);
    Box* box = w.find(serial);
    if (!box) return TWS_E_NOT_REGISTERED;
    if (!level) return TWS_E_INVALID_BUFFER;
    *level = box->level;
    return TWS_OK;
}

int32_t tws_lightbox_mode(char const* serial, char* mode) {
    Boxes& w = world();
    std::lock_guard guard(w.lock);
    Box* box = w.find(serial);
    if (!box) return TWS_E_NOT_REGISTERED;
    if (!mode) return TWS_E_INVALID_BUFFER;
    *mode = box->mode;
    return TWS_OK;
}

// Runs from the minimum to the maximum along a power curve. With min 10, max 410 and gamma 2,
// level 25 gives 10 + 400 * 0.0625 = 35, and level 50 gives 110.
int32_t tws_lightbox_luminance(char const* serial, double* luminance) {
    Boxes& w = world();
    std::lock_guard guard(w.lock);
    Box* box = w.find(serial);
    if (!box) return TWS_E_NOT_REGISTERED;
    if (!luminance) return TWS_E_INVALID_BUFFER;
    *luminance = box->minLuminance + (box->maxLuminance - box->minLuminance) * std::pow(box->level / 100.0, box->gamma);
    return TWS_OK;
}

int32_t tws_lightbox_commands(char const* serial, char* buffer, uint32_t size) {
    Boxes& w = world();
    std::lock_guard guard(w.lock);
    Box* box = w.find(serial);
    if (!box) return TWS_E_NOT_REGISTERED;
    if (!buffer || !size) return TWS_E_INVALID_BUFFER;
    pocketjson::Value list;
    list.setType(pocketjson::Type::Array);
    std::vector<pocketjson::Value> items;
    for (auto const& c : box->commands) items.emplace_back(c);
    list = items;
    std::snprintf(buffer, size, "%s", list.serialize(pocketjson::SerializeOption()).c_str());
    return TWS_OK;
}

int32_t tws_lightbox_clear_commands(char const* serial) {
    Boxes& w = world();
    std::lock_guard guard(w.lock);
    Box* box = w.find(serial);
    if (!box) return TWS_E_NOT_REGISTERED;
    box->commands.clear();
    return TWS_OK;
}

uint32_t tws_lightbox_wire_count(void) {
    Boxes& w = world();
    std::lock_guard guard(w.lock);
    return static_cast<uint32_t>(w.boxes.size());
}

int32_t tws_lightbox_wire_open(uint32_t index, char* serial, uint32_t size) {
    Boxes& w = world();
    std::lock_guard guard(w.lock);
    if (index >= w.boxes.size()) return TWS_E_NOT_REGISTERED;
    Box& box = w.boxes[index];
    // Tested before the buffer, so a box with this fault fails whatever the caller passes.
    if (box.fault == "failOpen") return TWS_E_FAILED;
    // The size must exceed the length to leave room for the terminator: a serial of 15 characters
    // needs 16 bytes. It is refused rather than cut, since a cut serial would not find the box
    // again.
    if (!serial || size <= box.serial.size()) return TWS_E_INVALID_BUFFER;
    std::snprintf(serial, size, "%s", box.serial.c_str());
    // Drops answers left over from an earlier session. Level, mode, fault and the command record
    // carry on. No open state is kept, so reads and writes need only the serial.
    box.reply.clear();
    return TWS_OK;
}

int32_t tws_lightbox_wire_chip_serial(char const* serial, char* buffer, uint32_t size) {
    Boxes& w = world();
    std::lock_guard guard(w.lock);
    Box* box = w.find(serial);
    if (!box) return TWS_E_NOT_REGISTERED;
    if (!buffer || size <= box->chipSerial.size()) return TWS_E_INVALID_BUFFER;
    std::snprintf(buffer, size, "%s", box->chipSerial.c_str());
    return TWS_OK;
}

int32_t tws_lightbox_wire_write(char const* serial, uint8_t const* bytes, uint32_t count, uint32_t* written) {
    Boxes& w = world();
    std::lock_guard guard(w.lock);
    Box* box = w.find(serial);
    if (!box) return TWS_E_NOT_REGISTERED;
    if ((!bytes && count) || !written) return TWS_E_INVALID_BUFFER;
    bool const remote = count == 3 && std::memcmp(bytes, "<R>", 3) == 0;
    bool const short_ = box->fault == "shortWrite" || (box->fault == "refuseRemote" && remote);
    // A short write loses its last byte, and the box sees only the rest. Under refuseRemote, <R>
    // arrives as <R without its bracket, so the mode stays as it was, while other commands pass
    // whole. The test of count keeps an empty write from wrapping below zero.
    uint32_t const taken = short_ && count ? count - 1 : count;
    receive(*box, std::string(reinterpret_cast<char const*>(bytes), taken));
    *written = taken;
    return TWS_OK;
}

int32_t tws_lightbox_wire_read(char const* serial, uint8_t* bytes, uint32_t count, uint32_t* got) {
    Boxes& w = world();
    std::lock_guard guard(w.lock);
    Box* box = w.find(serial);
    if (!box) return TWS_E_NOT_REGISTERED;
    if ((!bytes && count) || !got) return TWS_E_INVALID_BUFFER;
    uint32_t ready = std::min<uint32_t>(count, static_cast<uint32_t>(box->reply.size()));
    if (box->fault == "silent") ready = 0;
    // Halves what could be delivered, rounding down: 22 waiting bytes give 11, and 3 give 1.
    if (box->fault == "shortRead") ready /= 2;
    for (uint32_t i = 0; i < ready; ++i) {
        bytes[i] = box->reply.front();
        box->reply.pop_front();
    }
    // The undelivered rest is thrown away, so a later read can't complete the broken answer.
    // Without these faults, bytes beyond count wait for the next read.
    if (box->fault == "silent" || box->fault == "shortRead") box->reply.clear();
    *got = ready;
    return TWS_OK;
}

}  // extern "C"
