#pragma once
// Plugs the data layer and the online services into their boot steps: settings, error
// reporting, authentication, game-data load and server check, analytics, gateway, bucket
// tests, masks, attribution and notifications.

namespace vantrel {

void wireDataAndOnlineBoot();

}  // namespace vantrel
