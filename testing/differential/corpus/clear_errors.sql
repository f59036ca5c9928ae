-- Mistakes a user can make, each refused with the SQLSTATE a user can act
-- on and words of the statement's own, never an internal fault; and
-- statements that once failed inside the engine, with their rows.

-- A condition read as a value in a statement with markers: the tree is
-- copied for each parameter set.
-- @name: condition_as_a_value_with_a_marker
-- @params: [1]
-- @unordered
SELECT g, g = 5 AS five, g < ? AS below FROM t3;

-- @name: condition_as_a_value_beside_a_filtered_marker
-- @params: [1]
SELECT g = 5 AS five FROM t3 WHERE g = ?;

-- A written size past what a column can hold.
-- @name: cast_to_text_longer_than_a_column_holds
-- @error: 22003
SELECT CAST('a' AS VARCHAR(9223372036854775807)) FROM t3;

-- @name: cast_to_binary_longer_than_a_column_holds
-- @error: 22003
SELECT CAST(g AS VARBINARY(4294967296)) FROM t3;

-- @name: cast_to_decimal_of_a_precision_past_its_range
-- @error: 22003
SELECT CAST(g AS DECIMAL(99999, 2)) FROM t3;

-- @name: cast_to_decimal_of_a_scale_past_its_range
-- @error: 22003
SELECT CAST(g AS DECIMAL(10, 99999)) FROM t3;

-- @name: cast_to_text_of_the_largest_length
-- @unordered
SELECT CAST(g AS VARCHAR(4294967295)) AS t FROM t3;

-- An IN list whose values cannot be compared with each other, whatever
-- the left value.
-- @name: null_not_in_a_list_of_an_integer_and_an_interval
-- @error: 42000
SELECT * FROM t3 WHERE NULL NOT IN (g, - INTERVAL '1:2' HOUR TO MINUTE);

-- (As `g IN ({d '2024-01-01'})`: 22018, the two cannot be compared.)
-- @name: null_in_a_list_of_an_integer_and_a_date
-- @error: 22018
SELECT * FROM t3 WHERE NULL IN (g, {d '2024-01-01'});

-- @name: null_not_in_a_list_of_numbers
SELECT g FROM t3 WHERE NULL NOT IN (g, 1.5, NULL);

-- @name: in_a_list_of_numbers_of_several_types
-- @unordered
SELECT g FROM t3 WHERE g IN (1, 2.0E0, 5.5);

-- A number literal past the range of a double.
-- @name: literal_past_the_range_of_a_double
-- @error: 22003
SELECT 1e309 FROM t3;

-- @name: negative_literal_past_the_range_of_a_double
-- @error: 22003
SELECT -1e309 FROM t3;

-- @name: literal_past_the_range_of_a_double_in_a_filter
-- @error: 22003
SELECT g FROM t3 WHERE g < 1e309;
