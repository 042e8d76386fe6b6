// Stand-in of a colour analyser's SDK (libcolorimeter_x64.so): the classes a
// flat link library drives, over one analyser of the simulated world.
// - Every method answers a 32-bit status: 0 success, 1 failure (an object
//   missing, an argument refused, or the analyser not connected). A test's
//   tws_inject("<Class>::<method>", code, n) makes a method answer that code
//   and do nothing; every call is in the world's call book under that name.
// - The analyser (colorimeter_set_analyser) names a world sensor whose
//   readings Measure takes; probe type, serials, version, flicker, channel
//   names and whether the automatic connection finds it are its settings.
// - Objects handed out belong to the SDK object that made them and live as
//   long as it does; one SDK object per connection, one thread at a time.
// - Text getters: (buffer, in/out length). With a buffer of `length` bytes
//   the text is copied, cut to length - 1; the length becomes the text's
//   length + 1 in every case. The version's size query (null buffer or
//   length 0) answers 430 instead of 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#define COLORIMETER_API __attribute__((visibility("default")))

// A correction-table channel's record; the name starts at byte 37.
struct tagCASDK2MemoryStatus {
    uint8_t header[37] = {};
    char name[64] = {};
    uint8_t trailer[27] = {};
};
static_assert(offsetof(tagCASDK2MemoryStatus, name) == 37);

class CASDK2Ca;

class COLORIMETER_API CASDK2Probe {
public:
    int32_t get_X(double* value);
    int32_t get_Y(double* value);
    int32_t get_Z(double* value);
    int32_t get_sx(double* value);
    int32_t get_sy(double* value);
    int32_t get_TypeName(char* buffer, int32_t* length);
    int32_t get_SerialNO(char* buffer, int32_t* length);
    int32_t get_CAVersion(char* buffer, int32_t* length);
    int32_t put_DisplayMode(int32_t mode);
    int32_t get_FlckrFMA(double* value);
};

class COLORIMETER_API CASDK2OutputProbes {
public:
    int32_t AddAll();
    int32_t get_Item(int32_t index, CASDK2Probe** probe);

private:
    friend class CASDK2Ca;
    CASDK2Probe* probe_ = nullptr;
};

class COLORIMETER_API CASDK2Memory {
public:
    int32_t get_ChannelNO(int32_t* channel);
    int32_t put_ChannelNO(int32_t channel);
    int32_t GetMemoryStatusOfAllCH(int32_t dataSet);
    int32_t GetMemoryCHData(int32_t dataSet, int32_t channel, tagCASDK2MemoryStatus* status);
};

class COLORIMETER_API CASDK2Ca {
public:
    CASDK2Ca() { probes_.probe_ = &probe_; }
    CASDK2Ca(CASDK2Ca const&) = delete;
    CASDK2Ca& operator=(CASDK2Ca const&) = delete;
    int32_t Measure();
    int32_t CalZero();
    int32_t get_CAType(char* buffer, int32_t* length);
    int32_t get_SerialNO(char* buffer, int32_t* length);
    int32_t get_SingleProbe(CASDK2Probe** probe);
    int32_t get_OutputProbes(CASDK2OutputProbes** probes);
    int32_t get_Memory(CASDK2Memory** memory);
    int32_t put_RemoteMode(int32_t mode);
    int32_t put_DisplayMode(int32_t mode);
    int32_t get_AveragingMode(int32_t* mode);
    int32_t put_AveragingMode(int32_t mode);
    int32_t get_SyncMode(int32_t* mode, double* frequency);
    int32_t put_SyncMode(int32_t mode, double frequency);

private:
    friend class CASDK2Ca200;
    friend class CASDK2Cas;
    CASDK2Probe probe_;
    CASDK2OutputProbes probes_;
    CASDK2Memory memory_;
};

class COLORIMETER_API CASDK2Cas {
public:
    int32_t get_Item(int32_t index, CASDK2Ca** ca);

private:
    friend class CASDK2Ca200;
    CASDK2Ca* ca_ = nullptr;
};

class COLORIMETER_API CASDK2Ca200 {
public:
    CASDK2Ca200();
    ~CASDK2Ca200();
    CASDK2Ca200(CASDK2Ca200 const&) = delete;
    CASDK2Ca200& operator=(CASDK2Ca200 const&) = delete;

    int32_t AutoConnect();
    int32_t get_SingleCa(CASDK2Ca** ca);
    int32_t SetConfiguration(int32_t caNumber, char const* port, int64_t comPort, int32_t baudRate,
                             int32_t connectionType);
    int32_t get_Cas(CASDK2Cas** cas);
    int32_t AutoDisconnect();
    int32_t DisconnectAll();

private:
    CASDK2Ca ca_;
    CASDK2Cas cas_;
    bool connected_ = false;
};

// Control of the world's analyser, for tests. JSON: {"sensor": world sensor
// id, "type": "TW-A410", "serial": "...", "probeType": "...", "probeSerial":
// "...", "version": "...", "flicker": 1.5, "autoConnect": true, "channels":
// {"1": "name", ...}}. Members left out keep their defaults.
extern "C" COLORIMETER_API int32_t colorimeter_set_analyser(char const* json);
// What the analyser was last told, as JSON: {"connected", "configuration":
// [caNumber, port, comPort, baud, type], "remote", "caDisplayMode",
// "probeDisplayMode", "averaging", "syncMode", "syncFrequency", "channel",
// "zeroCalibrations", "statusReads"}.
extern "C" COLORIMETER_API int32_t colorimeter_state(char* buffer, uint32_t size);
