// Test helper: the other end of a pipe or a started subprocess, in a process
// of its own. Modes:
//   args <file> <text>...  write each text as one line to <file>, exit 0
//   sleep <pidfile>        write the process id to <pidfile>, sleep 30 s
//   wait <pidfile> <fifo>  write the process id to <pidfile>, end when a line
//                          comes through <fifo>
//   parent                 answer each line of stdin with
//                          IPC_ParentProcessIsRunning(); end at its end
//   server <name>          listen, print "ready", accept one client, echo its
//                          first bytes back upper-cased, wait for it to leave
//   client <name> <text>   connect, send <text> and a NUL, print the answer
// Every wait is bounded so a failing test never leaves it behind for long.
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "mipc/mipc.h"

static std::string readAvailable(IPC_LocalSocket* socket, int timeoutMs) {
    int32_t timedOut = 0;
    if (!IPC_LocalSocketWaitForReadableState(socket, timeoutMs, &timedOut)) return std::string();
    int32_t const n = IPC_LocalSocketBytesAvailable(socket);
    std::string bytes(n > 0 ? n : 0, '\0');
    if (n > 0 && !IPC_LocalSocketRead(socket, bytes.data(), n)) return std::string();
    return bytes;
}

int main(int argc, char** argv) {
    std::string const mode = argc > 1 ? argv[1] : "";
    if (mode == "args" && argc > 2) {
        std::ofstream out(argv[2]);
        for (int i = 3; i < argc; ++i) out << argv[i] << "\n";
        return 0;
    }
    if (mode == "sleep" && argc > 2) {
        std::ofstream(argv[2]) << getpid() << "\n";
        std::this_thread::sleep_for(std::chrono::seconds(30));
        return 0;
    }
    if (mode == "wait" && argc > 3) {
        std::ofstream(argv[2]) << getpid() << "\n";
        std::ifstream fifo(argv[3]);
        std::string line;
        std::getline(fifo, line);
        return 0;
    }
    if (mode == "parent") {
        for (std::string line; std::getline(std::cin, line);) {
            std::printf("%d\n", IPC_ParentProcessIsRunning());
            std::fflush(stdout);
        }
        return 0;
    }
    if (mode == "server" && argc > 2) {
        IPC_LocalServer* server = IPC_LocalServerCreateWithName(argv[2]);
        std::printf("%s\n", server ? "ready" : "failed");
        std::fflush(stdout);
        if (!server) return 1;
        IPC_LocalSocket* socket = nullptr;
        if (IPC_LocalServerWaitForNewConnection(server, 5000, nullptr)) socket = IPC_LocalServerAccept(server);
        if (socket) {
            std::string bytes = readAvailable(socket, 5000);
            for (char& c : bytes) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            IPC_LocalSocketWrite(socket, bytes.data(), static_cast<uint32_t>(bytes.size()));
            for (int i = 0; i < 50 && IPC_LocalSocketBytesAvailable(socket) >= 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        IPC_LocalServerRelease(server);
        return socket ? 0 : 2;
    }
    if (mode == "client" && argc > 3) {
        IPC_LocalSocket* socket = IPC_LocalSocketCreateWithName(argv[2]);
        if (!IPC_LocalSocketConnectToServer(socket)) {
            std::printf("noconnect\n");
            IPC_LocalSocketRelease(socket);
            return 1;
        }
        std::string const text = std::string(argv[3]) + '\0';
        IPC_LocalSocketWrite(socket, text.data(), static_cast<uint32_t>(text.size()));
        std::string answer = readAvailable(socket, 5000);
        std::printf("answer:%s\n", answer.c_str());
        IPC_LocalSocketRelease(socket);
        return 0;
    }
    return 64;
}
