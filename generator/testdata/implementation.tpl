<COMPONENT CLASS="TShop"><VAR>n: Integer</VAR><h1>Shop</h1><WEBCOMPONENT NAME="Cart" CLASS="TCart" FILE="cart"/></COMPONENT>
