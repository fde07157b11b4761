#pragma once
// The player's identity and session count. Initialize runs once, early in boot: it finds or
// makes the user id (kept in the preferences under "userId"), opens the player's record and
// makes it the hub's Me, stamps the first session's time and counts this session.

#include <cstdint>
#include <memory>
#include <string>

namespace vantrel {

class User;

class Authentication {
public:
    static void Initialize();

    // Empty before Initialize.
    static const std::string& UserId() { return sUserId; }
    // 0 before Initialize; 1 on the first start with a fresh record.
    static int32_t Session() { return sSession; }

    // Fresh class-wide state, for test fixtures.
    static void ResetStatics();

private:
    static std::string findOrMakeUserId();

    static inline std::string sUserId;
    static inline int32_t sSession = 0;
    // Holds the record the hub's Me points to, also should the registry ever release it.
    static inline std::shared_ptr<User> sMe;
};

}  // namespace vantrel
