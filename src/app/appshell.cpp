// Application shell: menus and the application's events.
