"""report.md of a run: the milestones with their game time and coins, the loot levels, the
frame rate, the away pay, what failed, and the screenshots."""

import os


def _num(v, fmt="%.0f"):
    return "-" if v is None else fmt % v


def _frames(f):
    if not f:
        return "no frame statistics (the game did not write them)"
    return ("%s frames, %s fps at the median frame (%s ms), %s fps at the 99th percentile (%s ms); the game's "
            "own work per frame %s ms at the median, %s ms at p99; the worst frame after the first second %s ms "
            "(at %s s); renderer %s"
            % (f["frames"], _num(f["fps_p50"], "%.1f"), _num(f["interval_p50_ms"], "%.1f"),
               _num(f["fps_p99"], "%.1f"), _num(f["interval_p99_ms"], "%.1f"), _num(f["work_p50_ms"], "%.1f"),
               _num(f["work_p99_ms"], "%.1f"), _num(f.get("worst_ms"), "%.1f"), _num(f.get("worst_at"), "%.1f"),
               f["renderer"]))


def _table(lines, milestones):
    lines.append("| game time | milestone | coins | screenshot |")
    lines.append("|---:|---|---:|---|")
    for m in sorted(milestones, key=lambda m: (m["time"] is None, m["time"] or 0)):
        shot = "[%s](%s)" % (m["shot"], m["shot"]) if m["shot"] else ""
        lines.append("| %s s | %s | %s | %s |" % (_num(m["time"], "%.1f"), m["title"], _num(m["coins"]), shot))


def write_report(run):
    lines = ["# A new player's first session, played by the robot", ""]
    lines.append("Outcome: **%s**" % ("passed" if not run.failures else "FAILED"))
    for f in run.failures:
        lines.append("- %s" % f)
    lines.append("")
    lines.append("Budgets: tutorial within 180 s of game time, the shop's level within 600 s. Game times of "
                 "levels and of TutorialComplete are the game's own (its analytics journal); the others are "
                 "the game clock when the robot saw them in a scene dump (refreshed every 0.25 s).")
    for s in run.sessions:
        lines += ["", "## First session", ""]
        _table(lines, s["milestones"])
        levels = [m for m in s["milestones"] if m["key"].startswith("level-")]
        if levels:
            lines += ["", "New loot levels: " + ", ".join(
                "%s at %s s" % (m["key"].split("-")[1], _num(m["time"], "%.1f")) for m in levels)]
        lines += ["", "Frames: " + _frames(s["frames"]), "",
                  "The robot made %d moves (presses, drags, buys, merges) and %d taps for coins." % (s["actions"], s["taps"])]
        if hasattr(run, "server_completions"):
            lines.append("The server stored %d TutorialComplete event(s)." % run.server_completions)
    if run.away:
        a = run.away
        lines += ["", "## Two hours later", ""]
        _table(lines, a["milestones"])
        lines += ["", "Away pay: %s coins%s. Coins when the window closed %s, with the popup up (paid once) %s, "
                  "after it closed %s." % (_num(a["earnings"]), ", doubled by the video" if a["doubled"] else "",
                                           _num(a["coins_before"]), _num(a["coins_shown"]), _num(a["coins_after"])),
            "", "Frames: " + _frames(a["frames"])]
    lines += ["", "## The robot's moves", "", "```"] + run.lines + ["```", ""]
    with open(os.path.join(run.out, "report.md"), "w") as f:
        f.write("\n".join(lines))
