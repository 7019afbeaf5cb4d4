"""The include checker of `./dev test format`."""

from tools import include_order


def tree(tmp_path, files):
    for name, text in files.items():
        path = tmp_path / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
    return include_order.includes_of(tmp_path)


def test_a_lower_layer_or_the_board_reaching_up_is_reported_and_the_other_directions_are_not(tmp_path):
    includes = tree(
        tmp_path,
        {
            "gfx/canvas.h": '#include "platform/base/status.h"\n#include "generated/strings.h"\n',
            "engine/vars/cache.cpp": '#include "gui/runtime/app.h"\n',
            "board/display/edid.cpp": '#include "platform/uefi/types.h"\n#include "engine/setup/model.h"\n',
            "driver/entry.cpp": '#include "update/flash/flash_utility.h"\n#include "gfx/canvas.h"\n',
        },
    )
    assert set(include_order.wrong_direction(includes)) == {
        "board/display/edid.cpp:2: includes engine/setup/model.h, which its layer may not use",
        "engine/vars/cache.cpp:1: includes gui/runtime/app.h, which its layer may not use",
    }


def test_headers_that_include_each_other_round_a_loop_are_reported(tmp_path):
    includes = tree(
        tmp_path,
        {
            "post/boot/a.h": '#include "post/boot/b.h"\n',
            "post/boot/b.h": '#include "post/flow/c.h"\n',
            "post/flow/c.h": '#include "post/boot/a.h"\n',
            "post/flow/d.h": '#include "post/boot/a.h"\n',
        },
    )
    assert list(include_order.header_loops(includes)) == ["post/boot/a.h -> post/boot/b.h -> post/flow/c.h -> post/boot/a.h"]
