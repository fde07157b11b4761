# The main scene's cameras and root canvas come from the app's scene set-up; the scene dump
# finds the screen's parts where a player sees them.
list(APPEND TEST_DEPS vantrel_app_lib)
