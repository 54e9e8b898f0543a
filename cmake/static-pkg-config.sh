#!/bin/sh
# pkg-config for a static link: every library a static library needs, not only its own, with each
# prefix taken from where its .pc file is, so the libraries may move.
exec pkg-config --static --define-prefix "$@"
