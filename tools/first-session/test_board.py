"""How the robot reads a scene dump: a small board with a crate, a pair, a loot in the air, a
hidden shop button and a popup that shows no button yet."""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # no compiled copies in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from board import Board, amount  # noqa: E402

FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "testdata", "board.json")


class BoardReading(unittest.TestCase):
    def setUp(self):
        self.board = Board.read(FIXTURE)

    def test_loot_stands_on_the_platform_below_it_and_a_flying_one_on_none(self):
        placed = sorted((i.platform or 0, i.level, i.crate) for i in self.board.loot)
        self.assertEqual(placed, [(0, 2, False), (1, 2, False), (2, 1, False), (3, 2, False), (4, 3, True)])
        self.assertEqual(self.board.free_platforms(), [5])
        self.assertEqual([c.platform for c in self.board.crates()], [4])

    def test_the_highest_pair_on_platforms_merges_the_later_onto_the_earlier(self):
        moved, onto = self.board.best_pair()
        self.assertEqual((moved.level, moved.platform, onto.platform), (2, 3, 1))
        self.assertIsNone(self.board.best_pair(top_level=2), "loot at the top level never merges")

    def test_hidden_and_shrunk_elements_are_not_there_to_press(self):
        self.assertFalse(self.board.shop_button_shown)
        self.assertEqual(self.board.popup(), ("UIDiscovery", None))
        self.assertEqual((self.board.coins, self.board.price), (1250, 821))

    def test_shown_amounts(self):
        for text, value in [("600", 600), ("2.00K", 2000), ("1,250", 1250), ("+24.0/s", 24), ("1.5AA", 1.5e18),
                            ("", None), (None, None), ("later", None), ("3ZZ", None)]:
            self.assertEqual(amount(text), value, text)


if __name__ == "__main__":
    unittest.main()
