/*
 * Turns calls on the attribution and push interfaces into strings that a test can compare whole,
 * the arguments following the call's name after a space. Each recorder appends to a list of its
 * own in call order, so a test can check the sequence within one service, but not how calls to the
 * two interleave.
 */
#pragma once
// The attribution and push services of a test: each call kept as one text line.

#include <map>
#include <string>
#include <vector>

#include "online/OutsideServices.h"

namespace vantrel {

// Records every call as one text line ("optIn", "connect", "startInit <id>", ...).
class RecordingAttribution : public AttributionSdk {
public:
    void obtainClient(const std::string& apiKey) override { calls.push_back("obtainClient " + apiKey); }
    void optIn() override { calls.push_back("optIn"); }
    void optOut() override { calls.push_back("optOut"); }
    void connect() override { calls.push_back("connect"); }
    void sendEvent(const std::string& n) override { calls.push_back("event " + n); }
    void sendEvent(const std::string& n, const std::string& v) override { calls.push_back("event " + n + " " + v); }
    std::vector<std::string> calls;
};

class RecordingPush : public PushSdk {
public:
    // The suffixes appear only when they apply, consent first. Id "abc" with autoPrompt false and
    // consent true gives "startInit abc consent-required no-auto-prompt". A missing autoPrompt
    // adds nothing, and count() must come before at(), which throws on a missing key.
    void startInit(const std::string& appId, const std::map<std::string, bool>& settings, bool consent) override {
        calls.push_back("startInit " + appId + (consent ? " consent-required" : "") +
                        (settings.count("autoPrompt") && !settings.at("autoPrompt")
                             ? " no-auto-prompt"
                             : ""));
    }
    void endInit() override { calls.push_back("endInit"); }
    void userProvidedConsent(bool c) override { calls.push_back(std::string("consent ") + (c ? "true" : "false")); }
    void setForegroundDisplay(ForegroundDisplay d) override {
        calls.push_back(d == ForegroundDisplay::None ? "foreground none" : "foreground notification");
    }
    std::vector<std::string> calls;
};

}  // namespace vantrel
