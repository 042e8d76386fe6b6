// Tintwise 7: prepares the plug-in framework and the shell, runs the page as
// the one instance of this user, and takes everything down in order.
#include <cstdio>

#include "exports_table.h"
#include "folders.h"
#include "identity.h"
#include "startup.h"

int main(int argc, char** argv) {
    tw7::Environment environment;
    environment.pluginsFolder = tw7::Path::pluginsDirectory().string();  // decides the layout
    environment.dataFolder = tw7::Path::dataDirectory().string();
    environment.localStorageFolder = tw7::Path::localStorageDirectory().string();
    environment.identifier = tw7::localServerIdentifier();
    return tw7::run(argc, argv, tw7::realServices(), environment, stdout, stderr);
}
