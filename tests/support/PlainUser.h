#pragma once

#include "OwnNamespaces.h"

#include <unistd.h>

// For a test of what a file's permissions forbid, which root is not forbidden: run by root,
// the test runs itself again as a plain user in a user namespace of its own (the same files,
// no powers beyond what their permissions grant); run by a plain user, it runs where it is.
//
//     if (PlainUser::ranInside()) return;
class PlainUser {
public:
    // The outer run, as root, runs the test in progress inside and reports; true there.
    static bool ranInside() {
        return ::geteuid() == 0 &&
               ranInOwnNamespaces("VANTORIX_PLAIN_USER",
                                  {"--user", "--map-user=1000", "--map-group=1000"});
    }
};
