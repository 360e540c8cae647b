// libcurl for the editor download, opened the first time a download asks for it rather than
// linked into the program: the designers' download is its only user, and the library with its
// TLS, Kerberos and LDAP libraries cost every player some 5 MB of resident memory from the start.
#pragma once
#include <curl/curl.h>

namespace noctelle {

// The libcurl calls the download makes, with libcurl's own signatures.
struct CurlLibrary {
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_perform)(CURL*);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    void (*easy_cleanup)(CURL*);
};

// Opens libcurl (and runs its global set-up) on the first call; nullptr when it is not
// installed or lacks one of the calls, and then on every later call too.
const CurlLibrary* curlLibrary();

} // namespace noctelle
