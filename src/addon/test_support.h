// Helpers shared by the framework's tests: the shared temporary folder, a package
// builder over minizip's zip interface, a key pair made for the test run, and
// a recorder of progress notifications.
#pragma once

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <unistd.h>
#include <twtest/twtest.h>
#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "addon/plg.h"

namespace plgtest {

namespace stdfs = std::filesystem;

using twtest::TempDir;

inline void writeFile(const std::string& path, const std::string& bytes) {
    stdfs::create_directories(stdfs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Unix mode bits as zip external attributes.
inline constexpr uint32_t kUnixFile = 0100644u << 16;
inline constexpr uint32_t kUnixFolder = (040755u << 16) | 0x10;
inline constexpr uint32_t kUnixLink = 0120777u << 16;

struct Member {
    std::string name;
    std::string content;
    uint32_t attributes = kUnixFile;
    int dosDate = 0x5A210000;  // some day in 2025
    // Fewer than all bytes: the deflate data ends, without an error, after
    // this many, while the stated size and CRC-32 stay the whole content's,
    // as damage can leave a member.
    size_t deflatedBytes = std::string::npos;
};

// A whole raw deflate stream of the bytes.
inline std::string rawDeflate(const std::string& bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return done ? out : std::string();
}

// Writes the members, in order, as a zip archive (deflated).
inline bool writeZip(const std::string& path, const std::vector<Member>& members) {
    zipFile z = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!z) return false;
    bool ok = true;
    for (const Member& m : members) {
        zip_fileinfo info{};
        info.dosDate = static_cast<uLong>(m.dosDate);
        info.external_fa = m.attributes;
        const int madeByUnix = (3 << 8) | 20;
        const bool cut = m.deflatedBytes < m.content.size();
        ok = ok && zipOpenNewFileInZip4_64(z, m.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                           Z_DEFAULT_COMPRESSION, cut ? 1 : 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                           Z_DEFAULT_STRATEGY, nullptr, 0, madeByUnix, 0, 0) == ZIP_OK;
        if (cut) {
            const std::string data = rawDeflate(m.content.substr(0, m.deflatedBytes));
            const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(m.content.data()),
                                    static_cast<uInt>(m.content.size()));
            ok = ok && !data.empty() &&
                 zipWriteInFileInZip(z, data.data(), static_cast<unsigned>(data.size())) == ZIP_OK;
            ok = ok && zipCloseFileInZipRaw64(z, m.content.size(), crc) == ZIP_OK;
        } else {
            ok = ok && zipWriteInFileInZip(z, m.content.data(), static_cast<unsigned>(m.content.size())) == ZIP_OK;
            ok = ok && zipCloseFileInZip(z) == ZIP_OK;
        }
    }
    return zipClose(z, nullptr) == ZIP_OK && ok;
}

// An RSA key pair made for the test run; the private half never leaves memory.
class KeyPair {
public:
    explicit KeyPair(unsigned bits = 2048) : key_(EVP_RSA_gen(bits)) {}
    ~KeyPair() { EVP_PKEY_free(key_); }
    KeyPair(const KeyPair&) = delete;
    KeyPair& operator=(const KeyPair&) = delete;

    std::string publicPem() const {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(bio, key_);
        char* data = nullptr;
        long n = BIO_get_mem_data(bio, &data);
        std::string pem(data, static_cast<size_t>(n));
        BIO_free(bio);
        return pem;
    }

    // RSASSA-PKCS1-v1_5 with SHA-256 over the message, most significant byte first.
    std::string sign(const std::string& message) const {
        unsigned char digest[32];
        unsigned int length = 0;
        EVP_Digest(message.data(), message.size(), digest, &length, EVP_sha256(), nullptr);
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key_, nullptr);
        EVP_PKEY_sign_init(ctx);
        EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING);
        EVP_PKEY_CTX_set_signature_md(ctx, EVP_sha256());
        size_t size = 0;
        EVP_PKEY_sign(ctx, nullptr, &size, digest, sizeof digest);
        std::string signature(size, '\0');
        EVP_PKEY_sign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &size, digest, sizeof digest);
        EVP_PKEY_CTX_free(ctx);
        signature.resize(size);
        return signature;
    }

private:
    EVP_PKEY* key_;
};

// The message a package is signed over: member contents in archive order,
// every ".sign" left out.
inline std::string signedMessage(const std::vector<Member>& members) {
    std::string message;
    for (const Member& m : members) {
        std::string last = m.name.substr(m.name.find_last_of('/') == std::string::npos ? 0 : m.name.find_last_of('/') + 1);
        if (last != ".sign") message += m.content;
    }
    return message;
}

// Writes a package: the members followed by a ".sign" member holding the
// key's signature of them.
inline bool writeSignedPackage(const std::string& path, std::vector<Member> members, const KeyPair& key) {
    members.push_back({".sign", key.sign(signedMessage(members))});
    return writeZip(path, members);
}

inline void copyFile(const std::string& from, const std::string& to) {
    stdfs::create_directories(stdfs::path(to).parent_path());
    stdfs::copy_file(from, to, stdfs::copy_options::overwrite_existing);
}

struct Notification {
    std::string key;
    std::string message;
    double progress;
    bool operator==(const Notification&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Notification& n) {
    return os << "{" << n.key << ", " << n.message << ", " << n.progress << "}";
}

// Collects notifications while it lives.
class Recorder {
public:
    Recorder() { Plg_SetCallback(&Recorder::record, this); }
    ~Recorder() { Plg_SetCallback(nullptr, nullptr); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    std::vector<Notification> all;

private:
    static void record(const char* key, const char* message, double progress, void* user) {
        static_cast<Recorder*>(user)->all.push_back({key, message, progress});
    }
};

}  // namespace plgtest
