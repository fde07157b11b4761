#pragma once
// The two pages of the studio's site that the privacy screens link to, opened in the browser.
// The site is a build setting (VANTREL_STUDIO_SITE); only the paths are fixed here.

#include <string>

namespace vantrel::PrivacyPages {

std::string PrivacyPolicyURL();
std::string TermsOfServiceURL();
// Open in the system browser; links that are not https are refused with one log line.
bool OpenPrivacyPolicy();
bool OpenTermsOfService();

}  // namespace vantrel::PrivacyPages
