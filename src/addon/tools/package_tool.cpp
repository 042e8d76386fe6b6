// tw_package_tool: the build's packer and installer of plug-in packages.
//
//   tw_package_tool pack --key <private.pem> --out <package.zip> <member>=<file>...
//     writes the members in the given order, then signs the package with the
//     private key (the framework's own hash of the member contents,
//     RSASSA-PKCS1-v1_5 with SHA-256) and appends ".sign"; the result is
//     checked with the framework's own validation before the tool succeeds.
//   tw_package_tool install <registry folder> <package.zip>...
//     checks each package's signature against the key this build trusts and
//     installs it into the registry through the framework, replacing an
//     installed plug-in of the same name (an earlier build). The framework
//     checks only downloaded packages itself; a local file is checked here,
//     so a tampered or foreign package is never installed.
//
// The private key is read from its file and never written anywhere else.
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <zip.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "addon/plg.h"
#include "signature.h"
#include "zip_file.h"

namespace {

struct Member {
    std::string name;
    std::string content;
};

bool readFile(const std::string& path, std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool addMember(zipFile z, const std::string& name, const std::string& content, bool executable) {
    zip_fileinfo info{};
    info.dosDate = 0x5A210000;  // a fixed day, so a package depends on its contents alone
    info.external_fa = (executable ? 0100755u : 0100644u) << 16;
    const int madeByUnix = (3 << 8) | 20;
    return zipOpenNewFileInZip4_64(z, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr,
                                   0, madeByUnix, 0, 1) == ZIP_OK &&
           zipWriteInFileInZip(z, content.data(), static_cast<unsigned>(content.size())) == ZIP_OK &&
           zipCloseFileInZip(z) == ZIP_OK;
}

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

Key readPrivateKey(const std::string& path) {
    Key key(nullptr, EVP_PKEY_free);
    std::string pem;
    if (!readFile(path, pem)) return key;
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    key.reset(PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr));
    BIO_free(bio);
    OPENSSL_cleanse(pem.data(), pem.size());
    return key;
}

std::string publicPem(EVP_PKEY* key) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, key);
    char* data = nullptr;
    long n = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<size_t>(n));
    BIO_free(bio);
    return pem;
}

bool signDigest(EVP_PKEY* key, const std::vector<uint8_t>& digest, std::string& signature) {
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(key, nullptr),
                                                                     EVP_PKEY_CTX_free);
    size_t size = 0;
    if (!ctx || EVP_PKEY_sign_init(ctx.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1 ||
        EVP_PKEY_CTX_set_signature_md(ctx.get(), EVP_sha256()) != 1 ||
        EVP_PKEY_sign(ctx.get(), nullptr, &size, digest.data(), digest.size()) != 1)
        return false;
    signature.assign(size, '\0');
    if (EVP_PKEY_sign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size, digest.data(),
                      digest.size()) != 1)
        return false;
    signature.resize(size);
    return true;
}

int pack(int argc, char** argv) {
    std::string keyPath, out;
    std::vector<std::pair<std::string, std::string>> members;  // name, file
    for (int i = 2; i < argc; ++i) {
        std::string const arg = argv[i];
        if (arg == "--key" && i + 1 < argc) {
            keyPath = argv[++i];
        } else if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (auto eq = arg.find('='); eq != std::string::npos && eq > 0) {
            members.emplace_back(arg.substr(0, eq), arg.substr(eq + 1));
        } else {
            std::fprintf(stderr, "tw_package_tool pack: unexpected argument %s\n", arg.c_str());
            return 2;
        }
    }
    if (keyPath.empty() || out.empty() || members.empty()) {
        std::fprintf(stderr, "usage: tw_package_tool pack --key <private.pem> --out <package> <member>=<file>...\n");
        return 2;
    }
    Key key = readPrivateKey(keyPath);
    if (!key || !EVP_PKEY_is_a(key.get(), "RSA")) {
        std::fprintf(stderr, "tw_package_tool: %s is no RSA private key\n", keyPath.c_str());
        return 1;
    }
    std::remove(out.c_str());
    zipFile z = zipOpen64(out.c_str(), APPEND_STATUS_CREATE);
    bool ok = z != nullptr;
    for (auto const& [name, file] : members) {
        std::string content;
        if (!readFile(file, content)) {
            std::fprintf(stderr, "tw_package_tool: cannot read %s\n", file.c_str());
            ok = false;
            break;
        }
        ok = ok && addMember(z, name, content, name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0);
    }
    if (z != nullptr) ok = zipClose(z, nullptr) == ZIP_OK && ok;

    // The framework's own hash of what was written, signed and appended.
    plg::ZipFile const package{plg::Path(out)};
    plg::HashData hash;
    std::string signature;
    ok = ok && package.computeHash(hash) && signDigest(key.get(), hash.digest, signature);
    if (ok) {
        z = zipOpen64(out.c_str(), APPEND_STATUS_ADDINZIP);
        ok = z != nullptr && addMember(z, plg::kSignatureName, signature, false);
        if (z != nullptr) ok = zipClose(z, nullptr) == ZIP_OK && ok;
    }
    if (ok) {
        plg::setPackagePublicKeyPem(publicPem(key.get()));
        ok = package.validate() == PLG_OK;
        plg::setPackagePublicKeyPem("");
    }
    if (!ok) {
        std::fprintf(stderr, "tw_package_tool: could not write a signed package %s\n", out.c_str());
        std::remove(out.c_str());
        return 1;
    }
    return 0;
}

int install(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: tw_package_tool install <registry folder> <package>...\n");
        return 2;
    }
    Plg_SetRegistryPath(argv[2]);
    // A new registry has no "registry.json" yet; installing makes it.
    Plg_Error const opened = Plg_Init(0);
    if (opened < 0 && opened != PLG_E_FILE_NOT_FOUND) {
        std::fprintf(stderr, "tw_package_tool: cannot open the registry %s\n", argv[2]);
        return 1;
    }
    int failures = 0;
    for (int i = 3; i < argc; ++i) {
        Plg_Error const valid = Plg_Validate(argv[i]);
        if (valid < 0) {
            std::fprintf(stderr, "tw_package_tool: %s is not signed by a trusted key (0x%08X)\n", argv[i],
                         static_cast<unsigned>(valid));
            ++failures;
            continue;
        }
        PlgPlugin* information = nullptr;
        if (Plg_CreatePluginFileInformation(argv[i], &information) < 0 || information == nullptr) {
            std::fprintf(stderr, "tw_package_tool: %s is no plug-in package\n", argv[i]);
            ++failures;
            continue;
        }
        std::string const name = Plg_GetPluginName(information);
        std::string const version = Plg_GetPluginVersion(information);
        Plg_ReleasePluginFileInformation(information);
        // An earlier build carries the same version numbers: it goes first.
        if (PlgPlugin* installed = Plg_GetPluginForName(name.c_str())) {
            Plg_Error const removed = Plg_Uninstall(installed);
            if (removed < 0) {
                std::fprintf(stderr, "tw_package_tool: cannot replace %s (0x%08X)\n", name.c_str(),
                             static_cast<unsigned>(removed));
                ++failures;
                continue;
            }
        }
        Plg_Error const result = Plg_Install(argv[i], 0, nullptr);
        if (result < 0) {
            std::fprintf(stderr, "tw_package_tool: installing %s failed (0x%08X)\n", argv[i],
                         static_cast<unsigned>(result));
            ++failures;
        } else {
            std::printf("Installed %s %s\n", name.c_str(), version.c_str());
        }
    }
    Plg_Terminate();
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string const command = argc > 1 ? argv[1] : "";
    if (command == "pack") return pack(argc, argv);
    if (command == "install") return install(argc, argv);
    std::fprintf(stderr, "usage: tw_package_tool pack|install ...\n");
    return 2;
}
