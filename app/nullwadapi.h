#pragma once

#include "chatlink/wadapi.h"

// A chat link to nowhere: every call is taken and nothing comes back, so the
// console can be tried out without a chat world.
class NullWadapi : public Wadapi
{
public:
    void InitDDE(const char *, StatusCallback, IgnoredCallback, TextCallback) override {}
    void DapiRegister(const char *) override {}
    void DapiGetAllText(const char *) override {}
    void DapiCommunicate(const char *, int, const char *, const char *) override {}
    void DapiUnregister(const char *) override {}
    void KillDDE() override {}
};
