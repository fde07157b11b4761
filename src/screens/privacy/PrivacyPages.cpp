/*
 * Joins the build's site address with a fixed path for each page, hands the result to the platform
 * and returns what openURL() reports.
 */
#include "screens/privacy/PrivacyPages.h"

#include "BuildSettings.h"
#include "engine/platform/Application.h"

namespace vantrel::PrivacyPages {

std::string PrivacyPolicyURL() { return std::string(VANTREL_STUDIO_SITE) + "/privacy-policy"; }
std::string TermsOfServiceURL() { return std::string(VANTREL_STUDIO_SITE) + "/tos"; }

bool OpenPrivacyPolicy() { return Application::openURL(PrivacyPolicyURL()); }
bool OpenTermsOfService() { return Application::openURL(TermsOfServiceURL()); }

}  // namespace vantrel::PrivacyPages
