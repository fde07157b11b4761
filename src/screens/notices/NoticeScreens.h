#pragma once
// The small notices: the discovery popup, the no-space notice and the reminder. Installing
// registers their layouts and lets the loot manager open them.

namespace vantrel {

class GameObject;

// `hub` carries the loot manager whose no-space event shows the notice.
void installNoticeScreens(GameObject& hub);

}  // namespace vantrel
