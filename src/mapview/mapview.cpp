// Map view: start-up, menus, rendering, mouse handling and editing.
