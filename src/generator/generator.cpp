// Land class generation.
