-- Arithmetic: the four operators and unary minus on integers, doubles and
-- exact numbers, NULL operands, || on text, parameters as operands, and the
-- errors of division by zero. SQLite truncates the quotient of two integers;
-- the engine keeps its fraction (an exact result), so the SQLite side
-- divides by a real there.

-- @name: arith_integer
SELECT cust_no, cust_no + 1 AS p, cust_no - 200 AS m, cust_no * 3 AS t, -cust_no AS n FROM customers WHERE cust_no <= 5;

-- @name: arith_null_operands
SELECT cust_no, age + 1 AS a1, age * visits AS av, -age AS na FROM customers WHERE age IS NULL OR cust_no < 3;

-- @name: arith_double
SELECT cust_no, balance * 2 AS b2, balance / 4 AS b4, address_geo_lat - address_geo_lon AS d FROM customers WHERE cust_no < 10;

-- @name: arith_exact_literals
SELECT cust_no, cust_no * 1.5 AS x, 0.1 + 0.2 AS y, 10.25 - cust_no AS z FROM customers WHERE cust_no < 4;

-- @name: arith_integer_division
-- @departure: SQLite truncates the quotient of two integers
-- @sqlite: SELECT cust_no, cust_no / 4.0 AS q FROM customers WHERE cust_no <= 9
SELECT cust_no, cust_no / 4 AS q FROM customers WHERE cust_no <= 9;

-- @name: arith_in_where
SELECT cust_no FROM customers WHERE cust_no * 2 > 390;

-- @name: arith_negated_column_in_where
SELECT cust_no, -balance AS nb FROM customers WHERE -balance > 4000;

-- @name: arith_mixed_with_totals
SELECT _id, total * 2 AS t2, total + 0.005 AS t3, total - cust_no AS t4 FROM orders WHERE _id <= 10;

-- @name: arith_nested
SELECT cust_no, (cust_no + 1) * (cust_no - 1) AS sq, -(cust_no * 2) AS n2 FROM customers WHERE cust_no < 6;

-- @name: arith_concat
SELECT _id, status || '/' || shipping_method AS s FROM orders WHERE _id <= 5;

-- @name: arith_parameter
-- @params: [10]
SELECT cust_no, cust_no + ? AS p FROM customers WHERE cust_no < 3;

-- @name: arith_division_by_zero
-- @error: 22012
SELECT cust_no / 0 AS q FROM customers WHERE cust_no = 1;

-- @name: arith_double_division_by_zero
-- @error: 22012
SELECT balance / 0 AS q FROM customers WHERE cust_no = 1;

-- Date and time arithmetic: a DATE moves by days, months and years, a
-- TIMESTAMP by any interval; a DATE with an interval of hours, minutes or
-- seconds, and an interval plus a DATE, are refused.

-- @name: arith_date_plus_month_and_day_intervals
-- @departure: SQLite has no INTERVAL; its date() clamps no month end
-- @row: '2024-02-29', '2024-03-01'
SELECT CAST(DATE '2024-01-31' + INTERVAL '1' MONTH AS VARCHAR(30)) AS d, CAST(DATE '2024-02-28' + INTERVAL '2' DAY AS VARCHAR(30)) AS e FROM customers WHERE cust_no = 1;

-- @name: arith_timestamp_plus_hour_interval
-- @departure: SQLite has no INTERVAL
-- @sqlite: SELECT datetime('2024-01-31 22:00:00', '+3 hours') AS t FROM customers WHERE cust_no = 1
SELECT CAST(TIMESTAMP '2024-01-31 22:00:00' + INTERVAL '3' HOUR AS VARCHAR(30)) AS t FROM customers WHERE cust_no = 1;

-- @name: arith_date_plus_hour_interval_refused
-- @error: 42000
SELECT DATE '2024-01-31' + INTERVAL '3' HOUR AS d FROM customers WHERE cust_no = 1;

-- @name: arith_interval_plus_date_refused
-- @error: 42000
SELECT INTERVAL '3' DAY + DATE '2024-01-31' AS d FROM customers WHERE cust_no = 1;

-- The sign negates numbers and intervals; a difference of two dates is a
-- number of days, which negates.
-- @name: arith_negated_numbers_and_date_difference
-- @departure: SQLite has no INTERVAL and no DATE type
-- @sqlite: SELECT cust_no, -cust_no AS n, -lifetime_value AS v, 0.0 AS z, '-2' AS i FROM customers WHERE cust_no <= 3
SELECT cust_no, - cust_no AS n, - lifetime_value AS v, - (CAST(created AS DATE) - CAST(created AS DATE)) AS z, CAST(- INTERVAL '2' DAY AS VARCHAR(10)) AS i FROM customers WHERE cust_no <= 3;

-- A marker under a sign beside a number is a number.
-- @name: arith_negated_marker_beside_a_number
-- @params: [-3]
SELECT cust_no FROM customers WHERE cust_no = - ?;
